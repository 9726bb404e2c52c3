#pragma once

#include "platform/report/RowSource.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVector>

// Rows handed over as plain texts, one map of column name to text per row.
class PlainRowSource : public RowSource
{
public:
    using Row = QMap<QString, QString>;
    PlainRowSource() = default;
    explicit PlainRowSource(QVector<Row> rows) : m_rows(std::move(rows)) {}

    void append(const Row &row) { m_rows.append(row); }
    int rowCount() const override { return int(m_rows.size()); }
    // Any name is a column; a row without it prints empty.
    int columnIndex(const QString &name) const override;
    QString text(int row, int column) const override;
    using RowSource::text;

private:
    QVector<Row> m_rows;
    mutable QStringList m_names;
    mutable QHash<QString, int> m_index;
};
