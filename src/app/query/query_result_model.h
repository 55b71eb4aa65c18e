#pragma once
// The query bar's list: one row per node a query selected, in document order, showing the
// node's normalized path and a short preview of its value. Rows are worked out as they are
// shown, so a query with millions of matches costs nothing more to list.

#include <QAbstractListModel>
#include <vector>

#include "core/query/normalized_path.h"
#include "query/query_job.h"

class QueryResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the normalized path, e.g. $['store']['book'][0]
        PreviewRole,                 // a scalar's JSON text (shortened), or a container's summary
    };

    explicit QueryResultModel(QObject *parent = nullptr);

    // Lists `matches` (null: nothing).
    void setMatches(QueryMatchesPtr matches);
    [[nodiscard]] const QueryMatchesPtr &matches() const
    {
        return m_matches;
    }
    // The steps from the root to the node of `row`; they point into the matches, which the model
    // keeps until the next setMatches.
    [[nodiscard]] std::vector<quorvel::query::PathElement> pathOf(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QueryMatchesPtr m_matches;
};

// "42 matches", "1 match", "No matches"; thousands are grouped ("3,400 matches").
[[nodiscard]] QString matchCountText(std::size_t count);
// The count of a finished query; one that stopped at the node limit says so, since it lists
// nothing.
[[nodiscard]] QString matchCountText(const quorvel::query::QueryResult &result);
