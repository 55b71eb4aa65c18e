/*
 * Presents an indexed JSON document to Qt's item views and formats the short texts shown in its
 * rows. Each model index carries a node id instead of a pointer, so index, parent and data
 * translate between ids and rows and read the rest from the document's tree. Lists of children are
 * made on demand by childrenOf and kept until setDocument replaces the document.
 */
#include "tree/json_tree_model.h"

#include <algorithm>

#include "core/json/json_validation.h"

using quorvel::tree::JsonTree;

namespace {

// Longest preview of a scalar, in bytes of its JSON text; the rest is elided.
constexpr std::size_t kPreviewBytes = 200;

} // namespace

QString jsonPreview(std::string_view text)
{
    if (text.size() <= kPreviewBytes)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::size_t cut = kPreviewBytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character fills bytes
    // 199 to 201, the cut moves from 200 to its first byte at 199 and the whole character is
    // dropped.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // never split a character
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(cut)) + QChar(0x2026);
}

QString groupedNumber(std::size_t count)
{
    QString number = QString::number(count);
    // Works from the right so that earlier commas do not shift later positions: 1234567 gets one
    // at 4, then at 1. With three digits or fewer the loop does not run.
    for (qsizetype at = number.size() - 3; at > 0; at -= 3)
        number.insert(at, QLatin1Char(','));
    return number;
}

QString containerSummary(JsonTree::Kind kind, quint32 count)
{
    const QString number = groupedNumber(count);
    return kind == JsonTree::Kind::object ? QLatin1Char('{') + number + QLatin1Char('}')
                                          : QLatin1Char('[') + number + QLatin1Char(']');
}

JsonTreeModel::JsonTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

// The cached lists hold ids of the old document, so they are cleared inside the reset, before
// views ask again.
void JsonTreeModel::setDocument(JsonTreeDocumentPtr document)
{
    beginResetModel();
    m_document = std::move(document);
    m_children.clear();
    endResetModel();
}

// Needs a document. The returned reference survives later insertions, since unordered_map does not
// move its elements, and ends with the clear in setDocument.
const std::vector<JsonTreeModel::NodeId> &JsonTreeModel::childrenOf(NodeId node) const
{
    auto found = m_children.find(node);
    if (found == m_children.end())
        found = m_children.emplace(node, m_document->tree().children(node)).first;
    return found->second;
}

int JsonTreeModel::rowOf(NodeId node) const
{
    const NodeId up = m_document->tree().parent(node);
    if (up == JsonTree::kNone)
        return 0;
    // Children are listed in ascending order of their ids.
    const std::vector<NodeId> &siblings = childrenOf(up);
    // A binary search finds the row: with siblings 3, 7 and 12, node 7 is in row 1.
    return static_cast<int>(std::ranges::lower_bound(siblings, node) - siblings.begin());
}

QModelIndex JsonTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_document || column != 0 || row < 0)
        return {};
    // The invalid index is Qt's invisible root; its single child is the document's root value.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, quintptr{JsonTree::kRoot}) : QModelIndex();
    const std::vector<NodeId> &children = childrenOf(nodeOf(parent));
    if (static_cast<std::size_t>(row) >= children.size())
        return {};
    return createIndex(row, 0, quintptr{children[static_cast<std::size_t>(row)]});
}

QModelIndex JsonTreeModel::parent(const QModelIndex &child) const
{
    if (!m_document || !child.isValid())
        return {};
    const NodeId up = m_document->tree().parent(nodeOf(child));
    if (up == JsonTree::kNone)
        return {};
    return createIndex(rowOf(up), 0, quintptr{up});
}

int JsonTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (!m_document || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return 1;
    // Taken from the tree's count, so asking whether a row can be expanded does not list its
    // children.
    return static_cast<int>(m_document->tree().childCount(nodeOf(parent)));
}

int JsonTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool JsonTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QModelIndex JsonTreeModel::indexOfNode(NodeId node) const
{
    if (!m_document || node >= m_document->tree().nodeCount())
        return {};
    return createIndex(rowOf(node), 0, quintptr{node});
}

QVariant JsonTreeModel::data(const QModelIndex &index, int role) const
{
    if (!m_document || !index.isValid())
        return {};
    const JsonTree &tree = m_document->tree();
    const NodeId node = nodeOf(index);
    // Both lambdas run only for the roles that use them, so a request for the kind or a path
    // formats no text.
    const auto key = [&] {
        if (tree.parent(node) == JsonTree::kNone)
            return QStringLiteral("$");
        if (tree.isMember(node))
            return QString::fromStdString(tree.key(node));
        return QLatin1Char('[') + QString::number(index.row()) + QLatin1Char(']');
    };
    const auto summaryOrPreview = [&] {
        const JsonTree::Kind kind = tree.kind(node);
        if (kind == JsonTree::Kind::object || kind == JsonTree::Kind::array)
            return containerSummary(kind, tree.childCount(node));
        return jsonPreview(tree.text(node));
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return key() + QStringLiteral(": ") + summaryOrPreview();
    case Qt::ToolTipRole:
        return QString::fromStdString(tree.normalizedPath(node));
    case KeyRole:
        return key();
    case PreviewRole:
        return summaryOrPreview();
    case KindRole:
        return static_cast<int>(tree.kind(node));
    case ValueJsonRole:
        return QString::fromStdString(quorvel::prettyPrintJson(tree.text(node)));
    case PathRole:
        return QString::fromStdString(tree.normalizedPath(node));
    case PointerRole:
        return QString::fromStdString(tree.jsonPointer(node));
    default:
        return {};
    }
}
