#pragma once

#include "platform/pivot/PivotCube.h"

#include <QString>
#include <QStringList>
#include <QVector>

// How the cube is shown: the measure's display mode and which totals appear.
struct PivotViewOptions
{
    PivotDisplayMode mode = PivotDisplayMode::Value;
    bool showRowTotals = true;    // the column at the right with each row's total
    bool showColumnTotals = true; // the row at the bottom with each column's total
    QString rowTotalCaption = QStringLiteral("Total por Linhas");
    QString columnTotalCaption = QStringLiteral("Total por Colunas");
};

// A cell as the grid shows it: "1234,50", "12,3457"; "0" for a zero sum, "" for an empty cell.
QString pivotValueText(const PivotCellValue &value, double shown, PivotDisplayMode mode);
// Captions of the three display modes: "Valor", "Percentual Por Mês", "Percentual".
QString pivotModeCaption(PivotDisplayMode mode);

// The cube lines that appear on one axis (totals left out when switched off).
QVector<int> pivotVisibleLines(const PivotCube &cube, PivotArea axis, const PivotViewOptions &options);

// The headers of one axis: levels x visible lines. An outer member spans its members along the
// axis; a subtotal's "Total <member>" and the total's caption span the inner levels.
struct PivotHeaderCell
{
    QString text;
    int lineSpan = 1;
    int levelSpan = 1;
    bool covered = false; // inside another cell's span
};
QVector<QVector<PivotHeaderCell>> pivotAxisHeaders(const PivotCube &cube, PivotArea axis,
                                                    const QVector<int> &visibleLines,
                                                    const QString &totalCaption);

// The corner above the row headers: headerRows x headerColumns. Captions of the outer column
// dimensions sit beside their header rows (levelSpan = columns spanned), those of the row
// dimensions over their header columns.
QVector<QVector<PivotHeaderCell>> pivotCorner(const PivotCube &cube);

// The current view as a plain table for exporters and printouts: header rows at the top
// (corner + nested column headers), header columns at the left (nested row headers), then
// one data row per visible row line.
struct PivotTableCell
{
    enum class Role { Corner, ColumnHeader, RowHeader, Value };
    Role role = Role::Value;
    QString text;          // as the grid shows it
    bool isEmpty = true;   // a value cell without facts (or a blank header)
    double value = 0;      // value cells: the number shown (units or percent)
    qint64 cents = 0;      // value cells: the sum behind it
    int rowSpan = 1;
    int columnSpan = 1;
    bool covered = false;  // inside another cell's span: skip it
};

struct PivotTableLine
{
    PivotLineKind kind = PivotLineKind::Member;
    int level = -1;  // as PivotLine::level
    int cubeLine = -1;
    // Subtotal and total lines: the data lines they add up. [first, last] is the contiguous
    // block before it (members and inner subtotals alike); children are the direct parts
    // only (each counted once).
    int first = -1;
    int last = -1;
    QVector<int> children;
};

struct PivotTable
{
    PivotDisplayMode mode = PivotDisplayMode::Value;
    int headerRows = 0;
    int headerColumns = 0;
    QVector<PivotTableLine> rows;    // data rows, in order
    QVector<PivotTableLine> columns; // data columns, in order
    QVector<QVector<PivotTableCell>> cells; // (headerRows + rows) x (headerColumns + columns)

    int rowCount() const { return int(cells.size()); }
    int columnCount() const { return cells.isEmpty() ? 0 : int(cells.first().size()); }
    const PivotTableCell &cell(int row, int column) const { return cells[row][column]; }
    const PivotTableCell &dataCell(int dataRow, int dataColumn) const
    {
        return cells[headerRows + dataRow][headerColumns + dataColumn];
    }
    // Plain text, one line per row, cells separated by tabs (covered cells empty): for tests
    // and the clipboard.
    QString toText() const;
};

PivotTable buildPivotTable(const PivotCube &cube, const PivotViewOptions &options);

// What the chart of the view draws: one bar per member row, the row's total.
struct PivotChartData
{
    QString seriesName;
    QStringList categories;
    QVector<double> values;
    QStringList labels; // the values as the grid writes them
};
PivotChartData buildPivotChartData(const PivotCube &cube, const PivotViewOptions &options);
