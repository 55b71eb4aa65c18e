#pragma once
// The list of a comparison's differences: where (JSON Pointer or line), what kind, and the
// change (old → new). Rows are the result's rows; the view builds only those on screen.

#include <QAbstractTableModel>
#include <memory>

struct CompareResult;

class DifferenceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { placeColumn, kindColumn, changeColumn, columnCount_ };

    explicit DifferenceListModel(QObject *parent = nullptr);

    void setResult(std::shared_ptr<const CompareResult> result);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const CompareResult> m_result;
};
