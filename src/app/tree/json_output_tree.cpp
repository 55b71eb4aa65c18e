/*
 * Joins the Tree/Text switch to the tree view and builds the tree only when it is wanted. A new
 * output and a click on the switch both lead to build(), which hands the parsing to the job runner
 * and gives the view the result.
 */
#include "tree/json_output_tree.h"

#include "jobs/job_runner.h"
#include "tree/json_tree_view.h"
#include "tree/tree_text_switch.h"

JsonOutputTree::JsonOutputTree(QWidget *switchParent, QWidget *treeParent, qsizetype backgroundFrom)
    : QObject(switchParent), m_switch(new TreeTextSwitch(switchParent)), m_view(new JsonTreeView(treeParent)),
      m_jobs(new JobRunner(this, backgroundFrom))
{
    connect(m_switch, &TreeTextSwitch::treeModeClicked, this, &JsonOutputTree::chooseTree);
    m_switch->hide();
}

void JsonOutputTree::setOutput(PreparedTextPtr json)
{
    m_switch->setVisible(json != nullptr);
    if (json == m_json)
        return;
    m_json = std::move(json);
    if (m_tree)
        build();
}

void JsonOutputTree::chooseTree(bool tree)
{
    m_tree = tree;
    m_switch->setTreeMode(tree);
    if (m_tree)
        build();
    emit changed();
}

void JsonOutputTree::build()
{
    if (m_built == m_json)
        return;
    // Recorded before the job ends, so choosing "Tree" again meanwhile starts no second build.
    m_built = m_json;
    m_view->setDocument(nullptr); // drop the tree of an older output at once
    if (!m_json)
        return;
    // The job's copy of the pointer keeps the text alive if the output changes meanwhile.
    const PreparedTextPtr text = m_json;
    m_jobs->runLatest<JsonTreeDocumentPtr>(
        text->size(),
        [text] { return std::make_shared<const JsonTreeDocument>(text->utf8); },
        [this](JobResult<JsonTreeDocumentPtr> document) {
            // A tree that could not be made (out of memory) leaves the view empty.
            m_view->setDocument(document ? std::move(*document) : nullptr);
            emit treeShown();
        });
}
