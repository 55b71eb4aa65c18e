#pragma once
// A list or tree row drawn as two texts side by side: a lead (a key, a path) in the key colour,
// then a preview in a colour of its own, each elided to fit. Subclasses say what the texts are.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

class TwoToneItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const final;

protected:
    struct Parts {
        QString lead;
        Qt::TextElideMode leadElide = Qt::ElideRight;
        QString rest;
        QColor restInk;
    };
    [[nodiscard]] virtual Parts partsOf(const QModelIndex &index) const = 0;
};
