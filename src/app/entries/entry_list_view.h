#pragma once
// The list of entry tiles in the saved-entries pane. Tiles are painted (only the visible ones)
// by a delegate; a tile shows its delete button while it is hovered or selected.

#include <QListView>
#include <QPersistentModelIndex>

class EntryListView : public QListView {
    Q_OBJECT
public:
    explicit EntryListView(QWidget *parent = nullptr);

    // Where the delete button of the tile at `index` is, in viewport coordinates (also when it
    // is not shown).
    [[nodiscard]] QRect deleteButtonRect(const QModelIndex &index) const;
    // The delete button is shown on the tile at `index` (hovered or selected).
    [[nodiscard]] bool showsDeleteButton(const QModelIndex &index) const;
    [[nodiscard]] QModelIndex hoveredIndex() const
    {
        return m_hovered;
    }
    [[nodiscard]] bool isDeleteButtonHovered(const QModelIndex &index) const;

signals:
    // A click on a tile, anywhere but its delete button.
    void entryClicked(const QModelIndex &index);
    // A click on a tile's delete button.
    void deleteClicked(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setHover(const QModelIndex &index, bool onDelete);

    QPersistentModelIndex m_hovered;
    bool m_hoverOnDelete = false;
    QPersistentModelIndex m_pressed;
    bool m_pressOnDelete = false;
};
