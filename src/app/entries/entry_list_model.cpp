/*
 * Keeps a filtered copy of the state's entries as rows of a flat list. Each change of the state,
 * of its unsaved marks or of the query leads to refresh(), which filters anew and either updates
 * the rows in place or resets the model. data() takes names and matches from those rows but asks
 * the state directly for the selection and the unsaved marks, so these are current at every read.
 */
#include "entries/entry_list_model.h"

#include "core/entries/search_index.h"
#include "core/text/text_utils.h"
#include "entries/relative_date.h"

EntryListModel::EntryListModel(AppState &state, QObject *parent, quorvel::Clock clock)
    : QAbstractListModel(parent), m_state(state), m_clock(std::move(clock)),
      m_index(std::make_shared<quorvel::SearchIndex>())
{
    connect(&state, &AppState::changed, this, &EntryListModel::refresh);
    // A failed write sends no change notification, yet its entries are in the list now: they are
    // shown, marked "Not saved".
    connect(&state, &AppState::notSavedChanged, this, &EntryListModel::refresh);
    refresh();
}

EntryListModel::~EntryListModel() = default;

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    // An index that is out of range, has a parent or comes from another model gives an empty
    // value, which keeps the row access below within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const quorvel::EntryMatch &row = m_rows[std::size_t(index.row())];
    const quorvel::JsonEntry &entry = *row.entry;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return QString::fromStdString(entry.name());
    case DateRole:
        // The clock is read on each call, so the date is relative to the moment the view asks for
        // it.
        return relativeDate(entry.updatedAt(), m_clock());
    case MatchTypeRole:
        return row.match ? QVariant(int(row.match->type)) : QVariant();
    case MatchTextRole:
        return row.match ? QVariant(QString::fromStdString(row.match->text)) : QVariant();
    case SelectedRole:
        // Ids are compared, so another object for the same entry still counts as selected.
        return m_state.selected() && m_state.selected()->id() == entry.id();
    case IdRole:
        return QString::fromStdString(entry.id());
    case NotSavedRole:
        if (const auto reason = m_state.notSavedReason(entry.id()))
            return *reason;
        return {};
    case Qt::AccessibleDescriptionRole:
        if (const auto reason = m_state.notSavedReason(entry.id()))
            return QStringLiteral("Not saved: ") + *reason;
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> EntryListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({{NameRole, "name"},
                  {DateRole, "date"},
                  {MatchTypeRole, "matchType"},
                  {MatchTextRole, "matchText"},
                  {SelectedRole, "selected"},
                  {IdRole, "entryId"},
                  {NotSavedRole, "notSaved"}});
    return names;
}

void EntryListModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
}

bool EntryListModel::isSearching() const
{
    return !quorvel::trimmed(m_query.toStdString()).empty();
}

// A row out of range, such as the -1 of an invalid index, gives a null pointer.
EntryPtr EntryListModel::entryAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    return m_rows[std::size_t(row)].entry;
}

void EntryListModel::refresh()
{
    // An index the state has ready replaces this one; otherwise the model goes on with the one it
    // has.
    if (auto prepared = m_state.takeSearchIndex())
        m_index = std::move(prepared);
    std::vector<quorvel::EntryMatch> rows = m_index->filter(m_state.entries(), m_query.toStdString());

    // The same entries in the same order: only names, dates, badges or marks can differ, so the
    // rows stay and the view keeps its scroll position.
    const bool sameRows =
        std::ranges::equal(rows, m_rows, [](const auto &a, const auto &b) { return a.entry == b.entry; });
    if (sameRows) {
        m_rows = std::move(rows);
        // An empty list has no last row: index(-1) would be invalid.
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else {
        // The rows are exchanged between the two reset calls, so views drop their old indexes
        // before they read the new rows.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Sent last, so that receivers read the new rows and counts. The constructor's own refresh
    // reaches no receiver, as none can be connected yet.
    emit refreshed();
}
