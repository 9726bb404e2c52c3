#pragma once

#include <QString>
#include <QVariant>

// The rows a report prints. Columns are named; a report resolves each name to an index
// once and then reads cells by index, so a long detail run never hashes a name per cell.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // -1 when the source has no such column.
    virtual int columnIndex(const QString &name) const = 0;
    // The cell as the source shows it (a dataset's display text).
    virtual QString text(int row, int column) const = 0;
    // The cell's value for a report-side format; the text unless the source knows better.
    virtual QVariant value(int row, int column) const { return text(row, column); }

    QString text(int row, const QString &column) const
    {
        const int c = columnIndex(column);
        return c < 0 ? QString() : text(row, c);
    }
};
