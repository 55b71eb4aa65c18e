/*
 * Shows a JSON document as a tree with buttons to expand, collapse and copy, and the path of the
 * selected row above it. The current index of the tree is the one shared state: the breadcrumb,
 * the copy buttons and the context menu all work from it through selectedData. Each change of it
 * runs updateSelection, which setDocument also calls directly because a model reset does not
 * announce the lost selection.
 */
#include "tree/json_tree_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "settings/settings.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/copy_button.h"
#include "widgets/flow_layout.h"
#include "widgets/two_part_row.h"
#include "widgets/two_tone_item_delegate.h"

using quorvel::tree::JsonTree;

namespace {

// Expanding every row of a very large document would list millions of rows at once; beyond
// this many values "Expand all" opens the first levels only.
constexpr std::size_t kExpandAllNodes = 100000;
// Qt counts levels from 0, so the root and the two levels below it are opened, and rows down to
// level 3 become visible.
constexpr int kExpandDepthOfLargeDocuments = 2;

// Objects and arrays leave the switch and get the muted colour of their summary. The theme colours
// are read at each call, so rows painted after a scheme change use the new ones.
QColor colorOf(JsonTree::Kind kind)
{
    switch (kind) {
    case JsonTree::Kind::string:
        return theme::color::tokenString;
    case JsonTree::Kind::number:
        return theme::color::tokenNumber;
    case JsonTree::Kind::boolean:
        return theme::color::tokenBool;
    case JsonTree::Kind::null:
        return theme::color::tokenNull;
    case JsonTree::Kind::array:
    case JsonTree::Kind::object:
        break;
    }
    return theme::color::textMuted;
}

// Key in the key colour, then the preview in its value's colour, as the text views colour them.
class JsonTreeDelegate : public TwoToneItemDelegate {
public:
    using TwoToneItemDelegate::TwoToneItemDelegate;

protected:
    // Builds the same "key: value" text as the model's DisplayRole, but in two parts so that each
    // can have its own colour.
    Parts partsOf(const QModelIndex &index) const override
    {
        const auto kind = static_cast<JsonTree::Kind>(index.data(JsonTreeModel::KindRole).toInt());
        return {index.data(JsonTreeModel::KeyRole).toString() + QStringLiteral(": "), Qt::ElideRight,
                index.data(JsonTreeModel::PreviewRole).toString(), colorOf(kind)};
    }
};

} // namespace

JsonTreeView::JsonTreeView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JsonTreeView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Expand and collapse on the left, the copy buttons on the right; in a narrow pane the copy
    // buttons go under them and wrap, so the tree never makes its column wider.
    auto *expandGroup = new QWidget(this);
    auto *expandRow = new QHBoxLayout(expandGroup);
    expandRow->setContentsMargins(0, 0, 0, 0);
    expandRow->setSpacing(4);
    m_expandAll = makeTextButton(QStringLiteral("Expand all"), theme::color::primary, expandGroup);
    m_expandAll->setToolTip(QStringLiteral("Expand all"));
    m_collapseAll = makeTextButton(QStringLiteral("Collapse all"), theme::color::primary, expandGroup);
    m_collapseAll->setToolTip(QStringLiteral("Collapse all"));
    connect(m_expandAll, &QPushButton::clicked, this, &JsonTreeView::expandAll);
    connect(m_collapseAll, &QPushButton::clicked, this, &JsonTreeView::collapseAll);
    expandRow->addWidget(m_expandAll);
    expandRow->addWidget(m_collapseAll);
    auto *copyGroup = new QWidget(this);
    auto *copyRow = new FlowLayout(copyGroup, 4);
    copyRow->setRowAlignment(Qt::AlignRight);
    const CopyButton::Look look{CopyButton::Shape::text, theme::color::primary};
    // The three lambdas look up the row when they are called. They capture this because m_tree is
    // created further down, and so must not run before then.
    m_copyValue = new CopyButton(
        QStringLiteral("Copy value"), look, [this] { return selectedData(JsonTreeModel::ValueJsonRole); }, copyGroup);
    m_copyPath = new CopyButton(
        QStringLiteral("Copy path"), look, [this] { return selectedData(JsonTreeModel::PathRole); }, copyGroup);
    m_copyPointer = new CopyButton(QStringLiteral("Copy JSON Pointer"), look,
                                   [this] { return selectedData(JsonTreeModel::PointerRole); }, copyGroup);
    for (CopyButton *button : {m_copyValue, m_copyPath, m_copyPointer}) {
        button->setToolTip(button->text());
        button->setAccessibleName(button->text());
        copyRow->addWidget(button);
    }
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 0);
    bar->addWidget(new TwoPartRow(expandGroup, copyGroup, Qt::AlignRight, this));
    column->addLayout(bar);

    m_breadcrumb = new QLabel(this);
    m_breadcrumb->setObjectName(QStringLiteral("treeBreadcrumb"));
    m_breadcrumb->setAccessibleName(QStringLiteral("Selected path"));
    // Member names come from the document and may contain markup, which a label would otherwise
    // detect and render.
    m_breadcrumb->setTextFormat(Qt::PlainText);
    m_breadcrumb->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_breadcrumb->setFont(theme::monoFont(12));
    m_breadcrumb->setContentsMargins(10, 0, 10, 0);
    column->addWidget(m_breadcrumb);

    m_model = new JsonTreeModel(this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("jsonTree"));
    m_tree->setAccessibleName(QStringLiteral("Document tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true); // lets the view skip measuring rows it does not show
    // Scales the base size of 13 by the zoom: 150 percent gives 19.5. Dividing by 100.0 keeps the
    // fraction.
    const auto zoomTree = [this] { m_tree->setFont(theme::monoFont(13 * appSettings().zoomPercent() / 100.0)); };
    zoomTree();
    // With m_tree as the context object the connection ends with the tree, so the lambda is not
    // called after it is gone.
    connect(&appSettings(), &Settings::changed, m_tree, [zoomTree](Settings::Key key) {
        if (key == Settings::Key::zoomSteps)
            zoomTree();
    });
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setItemDelegate(new JsonTreeDelegate(m_tree));
    m_tree->setModel(m_model);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &JsonTreeView::showContextMenu);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &JsonTreeView::updateSelection);
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // Rows with children are left to the view, which opens or closes them on a double click.
        // An empty object or array has no children and so counts as a leaf here.
        if (index.isValid() && !m_model->hasChildren(index))
            emit leafActivated(JsonTreeModel::nodeOf(index));
    });
    column->addWidget(m_tree, 1);
    // Sets the empty state, with a blank path and disabled buttons. It reads the tree, the label
    // and the buttons, so it stays last.
    updateSelection();
}

// A null document leaves no root row, and the view ends up empty. Otherwise the root is opened and
// selected, which lists only its direct children.
void JsonTreeView::setDocument(JsonTreeDocumentPtr document)
{
    m_model->setDocument(std::move(document));
    const QModelIndex root = m_model->index(0, 0);
    if (root.isValid()) {
        m_tree->expand(root);
        m_tree->setCurrentIndex(root);
    }
    // Needed for the null case, where no current index is set and currentChanged stays silent.
    updateSelection();
}

// An id outside the document is ignored. Opening each ancestor makes the row visible, and setting
// the current index then updates the breadcrumb and buttons through currentChanged.
void JsonTreeView::selectNode(JsonTree::NodeId node)
{
    const QModelIndex index = m_model->indexOfNode(node);
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_tree->expand(up);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

QString JsonTreeView::breadcrumb() const
{
    return m_breadcrumb->text();
}

void JsonTreeView::expandAll()
{
    const auto &document = m_model->document();
    if (!document)
        return;
    // The limit is inclusive: 100,000 nodes still open fully, 100,001 open only the first levels.
    if (document->tree().nodeCount() <= kExpandAllNodes)
        m_tree->expandAll();
    else
        m_tree->expandToDepth(kExpandDepthOfLargeDocuments);
}

void JsonTreeView::collapseAll()
{
    m_tree->collapseAll();
    // The root is opened again, since the collapsed tree would otherwise show a single row.
    const QModelIndex root = m_model->index(0, 0);
    if (root.isValid())
        m_tree->expand(root);
}

// No value means that no row is selected. That differs from an empty string, which is a proper
// result: the JSON Pointer of the whole document is empty.
std::optional<QString> JsonTreeView::selectedData(int role) const
{
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return current.data(role).toString();
}

// The path serves as the sign of a selection: without one the label is cleared and the three copy
// buttons are disabled together.
void JsonTreeView::updateSelection()
{
    const auto path = selectedData(JsonTreeModel::PathRole);
    m_breadcrumb->setText(path.value_or(QString()));
    for (CopyButton *button : {m_copyValue, m_copyPath, m_copyPointer})
        button->setEnabled(path.has_value());
}

void JsonTreeView::showContextMenu(const QPoint &at)
{
    const QModelIndex index = m_tree->indexAt(at);
    if (!index.isValid())
        return;
    // The copy actions read the current row, not the clicked one, so the clicked row has to become
    // current before the menu opens.
    m_tree->setCurrentIndex(index);
    // The menu owns its actions, so none outlive the click.
    QMenu menu(this);
    const auto copyRole = [&menu](const QString &label, CopyButton *button) {
        menu.addAction(label, button, &CopyButton::copy);
    };
    copyRole(QStringLiteral("Copy value"), m_copyValue);
    copyRole(QStringLiteral("Copy path"), m_copyPath);
    copyRole(QStringLiteral("Copy JSON Pointer"), m_copyPointer);
    // exec returns once the menu has closed, so the local menu lives long enough. The position is
    // relative to the viewport, as it was for indexAt, and is mapped from there.
    menu.exec(m_tree->viewport()->mapToGlobal(at));
}
