#pragma once

#include "platform/report/RowSource.h"

#include <vector>

class ClientDataSet;

// A dataset's visible rows in their current order (its filter and sort applied), taken
// when the source is made; the dataset's cursor does not move.
class DataSetRowSource : public RowSource
{
public:
    explicit DataSetRowSource(const ClientDataSet &ds);

    int rowCount() const override { return int(m_rows.size()); }
    int columnIndex(const QString &name) const override;
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;
    using RowSource::text;

private:
    const ClientDataSet &m_ds;
    std::vector<int> m_rows; // physical rows, in print order
};
