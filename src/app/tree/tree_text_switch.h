#pragma once
// The "Tree" / "Text" switch of a JSON output: two chips, the chosen one marked. Used by the
// viewer's format bar and the editor's output pane.

#include <QWidget>

class Chip;

class TreeTextSwitch : public QWidget {
    Q_OBJECT
public:
    explicit TreeTextSwitch(QWidget *parent = nullptr);

    // Marks "Tree" (true) or "Text" (false). The chips are marked here only, so a click on the
    // chosen one keeps it chosen.
    void setTreeMode(bool tree);

    [[nodiscard]] Chip *treeChip() const
    {
        return m_tree;
    }
    [[nodiscard]] Chip *textChip() const
    {
        return m_text;
    }

signals:
    // "Tree" (true) or "Text" (false) was clicked.
    void treeModeClicked(bool tree);

private:
    Chip *m_tree = nullptr;
    Chip *m_text = nullptr;
};
