#pragma once
// The entry viewer's header: a tile with the data_object icon, the entry's name with its update
// time below it, and the Compare…, Edit and Delete buttons, on a light band with a line below.

#include <QWidget>

#include "core/entries/entry_time.h"

class ElidedLabel;
class QLabel;
class QPushButton;

class ViewEntryHeader : public QWidget {
    Q_OBJECT
public:
    explicit ViewEntryHeader(QWidget *parent = nullptr);

    // Shows `name` and, below it, "Updated " and how long before `now` the entry was updated.
    void setEntry(const QString &name, const quorvel::EntryDateTime &updatedAt, quorvel::Instant now);

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString updatedText() const;
    [[nodiscard]] QPushButton *compareButton() const
    {
        return m_compare;
    }
    [[nodiscard]] QPushButton *editButton() const
    {
        return m_edit;
    }
    [[nodiscard]] QPushButton *deleteButton() const
    {
        return m_delete;
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedLabel *m_name = nullptr;
    QLabel *m_updated = nullptr;
    QPushButton *m_compare = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};
