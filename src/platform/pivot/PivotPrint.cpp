/*
 * Converts a built PivotTable into the PrintTable that the printout code uses. Each cell's text,
 * spans and covered flag are copied as they are, and an alignment is picked from the cell's role.
 * Data rows and columns whose line kind is anything but Member (subtotals and totals) are flagged
 * as strong.
 */
#include "platform/pivot/PivotPrint.h"

PrintTable pivotPrintTable(const PivotTable &table)
{
    PrintTable out;
    out.headerRows = table.headerRows;
    out.headerColumns = table.headerColumns;
    out.cells.resize(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        QVector<PrintTableCell> &line = out.cells[r];
        line.resize(table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c) {
            const PivotTableCell &from = table.cell(r, c);
            PrintTableCell &to = line[c];
            to.text = from.text;
            to.rowSpan = from.rowSpan;
            to.columnSpan = from.columnSpan;
            to.covered = from.covered;
            switch (from.role) {
            case PivotTableCell::Role::ColumnHeader: to.alignment = Qt::AlignHCenter; break;
            // The captions of the outer column dimensions stand right beside their headers.
            case PivotTableCell::Role::Corner:
                // With three header rows, corner rows 0 and 1 hold column-dimension captions and
                // align right, beside their headers; row 2 holds the row-dimension captions and
                // aligns left.
                to.alignment = r + 1 < table.headerRows ? Qt::AlignRight : Qt::AlignLeft;
                break;
            case PivotTableCell::Role::RowHeader: to.alignment = Qt::AlignLeft; break;
            case PivotTableCell::Role::Value: to.alignment = Qt::AlignRight; break;
            }
        }
    }
    // strongRows and strongColumns are indexed by data line only; header rows and header columns
    // get no entry.
    for (const PivotTableLine &l : table.rows)
        out.strongRows.append(l.kind != PivotLineKind::Member);
    for (const PivotTableLine &l : table.columns)
        out.strongColumns.append(l.kind != PivotLineKind::Member);
    return out;
}
