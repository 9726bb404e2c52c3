/*
 * Copies the dataset's visible row order into physical row numbers once, then answers each printed
 * row by looking up that number.
 */
#include "platform/report/DataSetRowSource.h"

#include "platform/ClientDataSet.h"

DataSetRowSource::DataSetRowSource(const ClientDataSet &ds) : m_ds(ds)
{
    m_rows.reserve(size_t(ds.recordCount()));
    ds.forEachRow([this](int phys) { m_rows.push_back(phys); });
}

int DataSetRowSource::columnIndex(const QString &name) const { return m_ds.fieldIndex(name); }

QString DataSetRowSource::text(int row, int column) const
{
    // row must lie below rowCount().
    return m_ds.displayTextAt(m_rows[size_t(row)], column);
}

QVariant DataSetRowSource::value(int row, int column) const
{
    return m_ds.valueAt(m_rows[size_t(row)], column);
}
