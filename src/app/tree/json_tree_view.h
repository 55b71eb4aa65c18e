#pragma once
// The tree view of a JSON document: a bar with "Expand all", "Collapse all", "Copy value",
// "Copy path" and "Copy JSON Pointer", the breadcrumb of the selected node's path, and the tree
// itself (rows listed as they are expanded; Right and Left open and close, "*" opens a subtree).

#include <QWidget>

#include "tree/json_tree_model.h"

class CopyButton;
class QLabel;
class QPushButton;
class QTreeView;

class JsonTreeView : public QWidget {
    Q_OBJECT
public:
    explicit JsonTreeView(QWidget *parent = nullptr);

    // Shows `document` with its root expanded; null shows nothing.
    void setDocument(JsonTreeDocumentPtr document);
    // Selects `node` (a query's match), opening its ancestors and scrolling to it.
    void selectNode(quorvel::tree::JsonTree::NodeId node);

    [[nodiscard]] JsonTreeModel *model() const
    {
        return m_model;
    }
    [[nodiscard]] QTreeView *treeView() const
    {
        return m_tree;
    }
    [[nodiscard]] QString breadcrumb() const;
    [[nodiscard]] CopyButton *copyValueButton() const
    {
        return m_copyValue;
    }
    [[nodiscard]] CopyButton *copyPathButton() const
    {
        return m_copyPath;
    }
    [[nodiscard]] CopyButton *copyPointerButton() const
    {
        return m_copyPointer;
    }

    void expandAll();
    void collapseAll();

signals:
    // A row without children was double-clicked.
    void leafActivated(quorvel::tree::JsonTree::NodeId node);

private:
    [[nodiscard]] std::optional<QString> selectedData(int role) const;
    void showContextMenu(const QPoint &at);
    void updateSelection();

    JsonTreeModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QLabel *m_breadcrumb = nullptr;
    QPushButton *m_expandAll = nullptr;
    QPushButton *m_collapseAll = nullptr;
    CopyButton *m_copyValue = nullptr;
    CopyButton *m_copyPath = nullptr;
    CopyButton *m_copyPointer = nullptr;
};
