#pragma once
// The saved-entries pane's list: the state's entries filtered by the deep search, each with its
// match, its relative date and whether it is the selected entry.

#include <QAbstractListModel>
#include <memory>
#include <vector>

#include "app_state.h"
#include "core/entries/deep_search.h"
#include "core/entries/entry_time.h"

namespace quorvel {
class SearchIndex;
}

class EntryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1, // the entry's name (also Qt::DisplayRole)
        DateRole,                    // the relative date of updatedAt
        MatchTypeRole,               // int of quorvel::MatchType; invalid without a match
        MatchTextRole,               // the match's text
        SelectedRole,                // bool: the state's selected entry has this entry's id
        IdRole,                      // the entry's id
        NotSavedRole,                // why the entry exists only in memory; invalid when it is on disk
    };

    explicit EntryListModel(AppState &state, QObject *parent = nullptr, quorvel::Clock clock = quorvel::systemNow);
    ~EntryListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The search field's text exactly as typed.
    void setQuery(const QString &query);
    [[nodiscard]] const QString &query() const
    {
        return m_query;
    }
    // The query with white space trimmed is not empty.
    [[nodiscard]] bool isSearching() const;
    [[nodiscard]] int shownCount() const
    {
        return int(m_rows.size());
    }
    [[nodiscard]] int totalCount() const
    {
        return int(m_state.entries().size());
    }
    [[nodiscard]] EntryPtr entryAt(int row) const;

signals:
    // The rows, counts or marks were derived anew.
    void refreshed();

private:
    void refresh();

    AppState &m_state;
    quorvel::Clock m_clock;
    QString m_query;
    std::shared_ptr<quorvel::SearchIndex> m_index;
    std::vector<quorvel::EntryMatch> m_rows;
};
