#pragma once
// A JSON output shown as a tree on request: the "Tree" / "Text" switch and the tree view, the
// tree built from the output's text the first time "Tree" is chosen for it (off the user-interface
// thread when the text is large). The owner places both widgets and shows the tree view while
// showsTree() holds.

#include <QObject>

#include "jobs/large_text.h"
#include "textview/prepared_text.h"
#include "tree/json_tree_model.h"

class JobRunner;
class JsonTreeView;
class TreeTextSwitch;

class JsonOutputTree : public QObject {
    Q_OBJECT
public:
    JsonOutputTree(QWidget *switchParent, QWidget *treeParent, qsizetype backgroundFrom = kLargeText);

    // The output now on screen: a JSON text, or null when there is none or it is not JSON (the
    // switch then hides).
    void setOutput(PreparedTextPtr json);
    [[nodiscard]] bool showsTree() const
    {
        return m_tree && m_json;
    }

    [[nodiscard]] TreeTextSwitch *treeSwitch() const
    {
        return m_switch;
    }
    [[nodiscard]] JsonTreeView *treeView() const
    {
        return m_view;
    }

signals:
    // "Tree" or "Text" was chosen: the owner shows the tree view or the text.
    void changed();
    // The tree view shows the tree of the output now (built, perhaps on a worker thread).
    void treeShown();

private:
    void chooseTree(bool tree);
    void build();

    TreeTextSwitch *m_switch = nullptr;
    JsonTreeView *m_view = nullptr;
    JobRunner *m_jobs = nullptr;
    PreparedTextPtr m_json;
    PreparedTextPtr m_built; // the text whose tree the view shows or is being built
    bool m_tree = false;
};
