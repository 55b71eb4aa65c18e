/*
 * Feeds the list from one shared set of matches and works out a row's path and preview when the
 * view asks for them. A new set replaces the old one inside a full model reset, so views drop
 * their indexes to the old rows. The counting functions below turn the same result into the text
 * beside the field.
 */
#include "query/query_result_model.h"

#include <algorithm>
#include <limits>

#include "core/json/json_writer.h"
#include "core/query/query_evaluator.h"
#include "tree/json_tree_model.h"

namespace {

QString previewOf(const quorvel::JsonValue &value)
{
    using quorvel::tree::JsonTree;
    // Containers are summed up by kind and size, without writing out their contents, which for the
    // query $ would be the whole document.
    if (value.isArray())
        return containerSummary(JsonTree::Kind::array, quint32(value.asArray().size()));
    if (value.isObject())
        return containerSummary(JsonTree::Kind::object, quint32(value.asObject().size()));
    return jsonPreview(quorvel::prettyJson(value));
}

} // namespace

QString matchCountText(std::size_t count)
{
    if (count == 0)
        return QStringLiteral("No matches");
    if (count == 1)
        return QStringLiteral("1 match");
    return groupedNumber(count) + QStringLiteral(" matches");
}

QString matchCountText(const quorvel::query::QueryResult &result)
{
    // A query stopped at its budget has no nodes, and must not read as "No matches".
    if (const std::string limit = quorvel::query::budgetMessage(result.status); !limit.empty())
        return QString::fromStdString(limit);
    return matchCountText(result.size());
}

QueryResultModel::QueryResultModel(QObject *parent) : QAbstractListModel(parent) {}

void QueryResultModel::setMatches(QueryMatchesPtr matches)
{
    beginResetModel();
    m_matches = std::move(matches);
    endResetModel();
}

std::vector<quorvel::query::PathElement> QueryResultModel::pathOf(int row) const
{
    // A null set or a row outside it gives an empty path instead of reaching into the result.
    if (!m_matches || row < 0 || std::size_t(row) >= m_matches->result.size())
        return {};
    return m_matches->result.path(std::size_t(row));
}

int QueryResultModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_matches)
        return 0;
    // Qt counts rows in int, so at most 2,147,483,647 matches are listed, while the count text
    // still gives the full number.
    return int(std::min<std::size_t>(m_matches->result.size(), std::size_t(std::numeric_limits<int>::max())));
}

QVariant QueryResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_matches)
        return {};
    // Not checked against the size again: indexes are made within rowCount, which never exceeds
    // it.
    const auto row = std::size_t(index.row());
    switch (role) {
    case PathRole:
        return QString::fromStdString(m_matches->result.normalizedPath(row));
    case PreviewRole:
        return previewOf(m_matches->result.value(row));
    // The whole row as one text, for screen readers among others; the delegate asks for the two
    // parts separately to colour them.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(m_matches->result.normalizedPath(row)) + QStringLiteral("  ") +
               previewOf(m_matches->result.value(row));
    default:
        return {};
    }
}
