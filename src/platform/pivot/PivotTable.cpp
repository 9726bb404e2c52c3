/*
 * Turns a PivotCube into what the views and exporters show: the lines that appear on each axis,
 * the nested header blocks, the corner, the full cell table and the chart series.
 * pivotVisibleLines picks cube lines; pivotAxisHeaders and pivotCorner build header grids that
 * buildPivotTable and the grid view both use. tableLines adds, for each subtotal and total, the
 * block of data lines it sums. pivotValueText formats the numbers, so the table's cells and the
 * chart's labels read alike.
 */
#include "platform/pivot/PivotTable.h"

#include "platform/Money.h"

#include <cmath>

QString pivotValueText(const PivotCellValue &value, double shown, PivotDisplayMode mode)
{
    // An empty cell gives "", and a zero sum gives "0" in every mode, before the mode is even
    // looked at.
    if (value.isEmpty())
        return {};
    if (value.cents == 0)
        return QStringLiteral("0");
    if (mode == PivotDisplayMode::Value)
        return Money::fromCents(value.cents).toPlainText();
    // "########0.00##": two to four decimals, no grouping, decimal comma.
    QString text = QString::number(shown, 'f', 4);
    // Trailing zeros are trimmed, but two decimals always remain: "12.3400" becomes "12.340" and
    // then "12.34" (three characters after the point index), so the result is "12,34".
    while (text.endsWith('0') && text.size() - text.indexOf('.') > 3)
        text.chop(1);
    // A tiny negative share prints as "-0.0000" and trims to "-0.00", so its sign is dropped here.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text.replace('.', ',');
}

QString pivotModeCaption(PivotDisplayMode mode)
{
    switch (mode) {
    case PivotDisplayMode::Value: return QStringLiteral("Valor");
    case PivotDisplayMode::PercentOfColumn: return QStringLiteral("Percentual Por Mês");
    case PivotDisplayMode::PercentOfTotal: return QStringLiteral("Percentual");
    }
    return {};
}

QVector<int> pivotVisibleLines(const PivotCube &cube, PivotArea axis, const PivotViewOptions &options)
{
    // The axes cross over. The row axis's total line is the bottom row holding each column's
    // total, so it follows showColumnTotals, and the column axis follows showRowTotals.
    const bool rows = axis == PivotArea::Rows;
    const QVector<PivotLine> &lines = rows ? cube.rowLines() : cube.columnLines();
    const bool hasDims = !(rows ? cube.rowDimensions() : cube.columnDimensions()).isEmpty();
    // The total of an axis without dimensions is its only line and always stays.
    const bool showTotal = !hasDims || (rows ? options.showColumnTotals : options.showRowTotals);
    QVector<int> out;
    out.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].kind != PivotLineKind::Total || showTotal)
            out.append(i);
    return out;
}

// Builds a [level][visible line] grid with at least one level. A total's caption sits at level 0
// and covers the levels below it. A member or subtotal gets texts at levels 0 through its own
// level. A subtotal's cell then spans the remaining inner levels. A second pass merges runs of
// outer members along the axis.
QVector<QVector<PivotHeaderCell>> pivotAxisHeaders(const PivotCube &cube, PivotArea axis,
                                                    const QVector<int> &visibleLines,
                                                    const QString &totalCaption)
{
    const bool rows = axis == PivotArea::Rows;
    const QVector<PivotLine> &lines = rows ? cube.rowLines() : cube.columnLines();
    const int depth = int((rows ? cube.rowDimensions() : cube.columnDimensions()).size());
    const int levels = std::max(1, depth);
    const int n = int(visibleLines.size());
    QVector<QVector<PivotHeaderCell>> out(levels, QVector<PivotHeaderCell>(n));
    // A cell of an outer member (not its own total) may merge with its neighbours.
    auto groupCell = [&](int i, int level) {
        const PivotLine &l = lines[visibleLines[i]];
        return l.kind != PivotLineKind::Total && level < l.level;
    };
    for (int i = 0; i < n; ++i) {
        const PivotLine &l = lines[visibleLines[i]];
        if (l.kind == PivotLineKind::Total) {
            out[0][i].text = totalCaption;
            out[0][i].levelSpan = levels;
            for (int level = 1; level < levels; ++level)
                out[level][i].covered = true;
            continue;
        }
        for (int level = 0; level <= l.level; ++level)
            out[level][i].text = cube.lineText(axis, visibleLines[i], level, totalCaption);
        if (l.kind == PivotLineKind::Subtotal) {
            out[l.level][i].levelSpan = levels - l.level;
            for (int level = l.level + 1; level < levels; ++level)
                out[level][i].covered = true;
        }
    }
    // Example: the lines (A,x), (A,y), Total A, (B,x) at level 0 give A a lineSpan of 2 with (A,y)
    // covered. Total A is a subtotal at level 0, so groupCell rejects it and the run stops. The
    // innermost level is never merged.
    for (int level = 0; level + 1 < levels; ++level) {
        for (int i = 0; i < n;) {
            if (!groupCell(i, level)) {
                ++i;
                continue;
            }
            const QVector<int> &prefix = lines[visibleLines[i]].members;
            int j = i + 1;
            while (j < n && groupCell(j, level)) {
                const QVector<int> &other = lines[visibleLines[j]].members;
                // Two lines merge at this level only while their member indices agree up to and
                // including this level.
                if (!std::equal(prefix.begin(), prefix.begin() + level + 1, other.begin()))
                    break;
                out[level][j].covered = true;
                ++j;
            }
            out[level][i].lineSpan = j - i;
            i = j;
        }
    }
    return out;
}

// Example: two column dimensions and three row dimensions give a 2x3 corner. Row 0 holds the first
// column dimension's caption, spanning all three columns, and the last row holds the three row
// captions. The innermost column dimension's caption is never placed, because the loop stops
// before the last row.
QVector<QVector<PivotHeaderCell>> pivotCorner(const PivotCube &cube)
{
    const QVector<int> rowDims = cube.rowDimensions(), colDims = cube.columnDimensions();
    const int rows = std::max(1, int(colDims.size())), cols = std::max(1, int(rowDims.size()));
    QVector<QVector<PivotHeaderCell>> out(rows, QVector<PivotHeaderCell>(cols));
    for (int r = 0; r + 1 < rows; ++r) {
        out[r][0].text = cube.dimension(colDims[r]).caption;
        out[r][0].levelSpan = cols; // across the header columns
        for (int c = 1; c < cols; ++c)
            out[r][c].covered = true;
    }
    for (int c = 0; c < rowDims.size(); ++c)
        out[rows - 1][c].text = cube.dimension(rowDims[c]).caption;
    return out;
}

namespace {

// For each visible line, records its kind, level and cube line. A subtotal or total also gets the
// data-index range it sums and its direct children. dataIndexOfLine maps a cube line to its
// visible position, with -1 when hidden. memberLineOfLeaf maps the first leaf of each member line
// to that line.
QVector<PivotTableLine> tableLines(const PivotCube &cube, PivotArea axis, const QVector<int> &visible)
{
    const bool rows = axis == PivotArea::Rows;
    const QVector<PivotLine> &lines = rows ? cube.rowLines() : cube.columnLines();
    const int depth = int((rows ? cube.rowDimensions() : cube.columnDimensions()).size());
    QVector<int> dataIndexOfLine(lines.size(), -1);
    // Sized by the last line's endLeaf; an axis with no lines gives an empty map.
    QVector<int> memberLineOfLeaf(lines.isEmpty() ? 0 : lines.last().endLeaf, -1);
    for (int i = 0; i < visible.size(); ++i)
        dataIndexOfLine[visible[i]] = i;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].kind == PivotLineKind::Member)
            memberLineOfLeaf[lines[i].firstLeaf] = i;
    // The level a line answers to: a member to the innermost level, a subtotal to its own.
    auto owningLevel = [&](const PivotLine &l) {
        return l.kind == PivotLineKind::Member ? depth - 1 : l.level;
    };
    QVector<PivotTableLine> out(visible.size());
    for (int i = 0; i < visible.size(); ++i) {
        const PivotLine &l = lines[visible[i]];
        PivotTableLine &t = out[i];
        t.kind = l.kind;
        t.level = l.level;
        t.cubeLine = visible[i];
        // Members, axes without dimensions and lines covering no leaves keep first and last at -1
        // and have no children.
        if (l.kind == PivotLineKind::Member || depth == 0 || l.firstLeaf >= l.endLeaf)
            continue;
        // Example with two levels: for (A,x), (A,y), Total A, Total A sits at level 0. Its first
        // is the data index of (A,x), its last is the line just before it, and its children are
        // the lines whose owning level is 1, that is, both members.
        t.first = dataIndexOfLine[memberLineOfLeaf[l.firstLeaf]];
        t.last = i - 1;
        for (int j = t.first; j <= t.last; ++j)
            if (owningLevel(lines[visible[j]]) == l.level + 1)
                t.children.append(j);
    }
    return out;
}

} // namespace

// Builds a grid of (headerRows + visible rows) x (headerColumns + visible columns). Corner,
// column-header, row-header and value blocks are filled in turn. Column headers map lineSpan to
// columnSpan and levelSpan to rowSpan, and row headers swap the two.
PivotTable buildPivotTable(const PivotCube &cube, const PivotViewOptions &options)
{
    PivotTable table;
    table.mode = options.mode;
    const QVector<int> rowVisible = pivotVisibleLines(cube, PivotArea::Rows, options);
    const QVector<int> colVisible = pivotVisibleLines(cube, PivotArea::Columns, options);
    const QVector<int> rowDims = cube.rowDimensions(), colDims = cube.columnDimensions();
    table.headerRows = std::max(1, int(colDims.size()));
    table.headerColumns = std::max(1, int(rowDims.size()));
    table.rows = tableLines(cube, PivotArea::Rows, rowVisible);
    table.columns = tableLines(cube, PivotArea::Columns, colVisible);
    const int hr = table.headerRows, hc = table.headerColumns;
    table.cells = QVector<QVector<PivotTableCell>>(
        hr + rowVisible.size(), QVector<PivotTableCell>(hc + colVisible.size()));

    const auto corner = pivotCorner(cube);
    for (int r = 0; r < hr; ++r)
        for (int c = 0; c < hc; ++c) {
            const PivotHeaderCell &h = corner[r][c];
            PivotTableCell &cell = table.cells[r][c];
            cell.role = PivotTableCell::Role::Corner;
            cell.text = h.text;
            cell.isEmpty = h.text.isEmpty();
            cell.columnSpan = h.levelSpan;
            cell.covered = h.covered;
        }

    // The column axis's total is the column holding each row's total, so it takes rowTotalCaption.
    const auto colHeaders =
        pivotAxisHeaders(cube, PivotArea::Columns, colVisible, options.rowTotalCaption);
    for (int level = 0; level < hr; ++level)
        for (int j = 0; j < colVisible.size(); ++j) {
            const PivotHeaderCell &h = colHeaders[level][j];
            PivotTableCell &cell = table.cells[level][hc + j];
            cell.role = PivotTableCell::Role::ColumnHeader;
            cell.text = h.text;
            cell.isEmpty = h.text.isEmpty();
            cell.columnSpan = h.lineSpan;
            cell.rowSpan = h.levelSpan;
            cell.covered = h.covered;
        }
    const auto rowHeaders =
        pivotAxisHeaders(cube, PivotArea::Rows, rowVisible, options.columnTotalCaption);
    for (int level = 0; level < hc; ++level)
        for (int i = 0; i < rowVisible.size(); ++i) {
            const PivotHeaderCell &h = rowHeaders[level][i];
            PivotTableCell &cell = table.cells[hr + i][level];
            cell.role = PivotTableCell::Role::RowHeader;
            cell.text = h.text;
            cell.isEmpty = h.text.isEmpty();
            cell.rowSpan = h.lineSpan;
            cell.columnSpan = h.levelSpan;
            cell.covered = h.covered;
        }

    for (int i = 0; i < rowVisible.size(); ++i)
        for (int j = 0; j < colVisible.size(); ++j) {
            PivotTableCell &cell = table.cells[hr + i][hc + j];
            // Value cells keep the raw sum in cents, the shown number in the current mode and its
            // text, all from the same cube cell.
            const PivotCellValue v = cube.cell(rowVisible[i], colVisible[j]);
            cell.role = PivotTableCell::Role::Value;
            cell.isEmpty = v.isEmpty();
            cell.cents = v.cents;
            cell.value = cube.displayValue(rowVisible[i], colVisible[j], options.mode);
            cell.text = pivotValueText(v, cell.value, options.mode);
        }
    return table;
}

QString PivotTable::toText() const
{
    QString out;
    for (const auto &row : cells) {
        QStringList parts;
        for (const PivotTableCell &c : row)
            parts.append(c.covered ? QString() : c.text);
        out += parts.join('\t') + '\n';
    }
    return out;
}

PivotChartData buildPivotChartData(const PivotCube &cube, const PivotViewOptions &options)
{
    PivotChartData data;
    data.seriesName = pivotModeCaption(options.mode);
    const QVector<PivotLine> &rows = cube.rowLines();
    const int total = cube.columnTotalLine();
    if (cube.rowDimensions().isEmpty()) {
        const PivotCellValue v = cube.cell(0, total);
        if (!v.isEmpty()) {
            const double shown = cube.displayValue(0, total, options.mode);
            data.categories.append(options.columnTotalCaption);
            data.values.append(shown);
            data.labels.append(pivotValueText(v, shown, options.mode));
        }
        return data;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const PivotLine &l = rows[i];
        const PivotCellValue v = cube.cell(i, total);
        if (l.kind != PivotLineKind::Member || v.isEmpty())
            continue;
        QStringList names;
        for (int level = 0; level <= l.level; ++level)
            names.append(cube.lineText(PivotArea::Rows, i, level, {}));
        data.categories.append(names.join(QStringLiteral(" / ")));
        const double shown = cube.displayValue(i, total, options.mode);
        data.values.append(shown);
        data.labels.append(pivotValueText(v, shown, options.mode));
    }
    return data;
}
