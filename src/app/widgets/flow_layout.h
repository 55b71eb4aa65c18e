#pragma once
// A layout that places its items in rows, wrapping onto a new row when the width runs out;
// each row is centred, or kept to the left or the right edge.

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 16);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override
    {
        return int(m_items.size());
    }
    QLayoutItem *itemAt(int index) const override
    {
        return m_items.value(index);
    }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override
    {
        return {};
    }
    bool hasHeightForWidth() const override
    {
        return true;
    }
    int heightForWidth(int width) const override
    {
        return arrange(QRect(0, 0, width, 0), false);
    }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // Qt::AlignLeft, Qt::AlignRight or (the default) Qt::AlignHCenter.
    void setRowAlignment(Qt::Alignment alignment)
    {
        m_rowAlignment = alignment;
        invalidate();
    }

    // The number of items in each row at `width` (for tests and for checking a layout).
    [[nodiscard]] QList<int> rowsAt(int width) const;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
    Qt::Alignment m_rowAlignment = Qt::AlignHCenter;
};
