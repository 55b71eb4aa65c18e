/*
 * Presents a shared comparison result as a flat, read-only table. setResult() swaps the whole
 * result inside a model reset, and the views then ask for counts, cells and headers again. Cells
 * are worked out from the result's rows on request, so the model keeps no copy of them.
 */
#include "compare/difference_list_model.h"

#include "compare/compare_result.h"
#include "compare/difference_colors.h"
#include "theme.h"

DifferenceListModel::DifferenceListModel(QObject *parent) : QAbstractTableModel(parent) {}

void DifferenceListModel::setResult(std::shared_ptr<const CompareResult> result)
{
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

int DifferenceListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table; without a result there are
    // no rows either.
    return parent.isValid() || !m_result ? 0 : int(m_result->rows.size());
}

int DifferenceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant DifferenceListModel::data(const QModelIndex &index, int role) const
{
    if (!m_result || !index.isValid() || index.row() >= rowCount())
        return {};
    const CompareRow &row = m_result->rows[std::size_t(index.row())];
    const QString kind = QString::fromLatin1(quorvel::diff::differenceKindName(row.kind));
    // An empty place stands for the document's root, which would otherwise show as a blank cell.
    const QString place = row.place.isEmpty() ? QStringLiteral("(whole document)") : row.place;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case placeColumn:
            return place;
        case kindColumn:
            return kind;
        case changeColumn:
            return row.change;
        }
        return {};
    case Qt::ToolTipRole:
        // One arg() call fills all three places in a single pass, so a "%1" inside the compared
        // values is left as it is.
        return QStringLiteral("%1, %2: %3").arg(place, kind, row.change);
    case Qt::ForegroundRole:
        if (index.column() == kindColumn)
            return markStrongColor(lineMarkOf(row.kind));
        return {};
    case Qt::FontRole:
        return index.column() == kindColumn ? theme::interFont(12, QFont::DemiBold) : theme::monoFont(12);
    }
    return {};
}

QVariant DifferenceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case placeColumn:
        // The title depends on the result's mode, and is empty of any result until one is set,
        // when it reads "Pointer".
        return m_result && m_result->mode == CompareMode::text ? QStringLiteral("Line") : QStringLiteral("Pointer");
    case kindColumn:
        return QStringLiteral("Kind");
    case changeColumn:
        return QStringLiteral("Change");
    }
    return {};
}
