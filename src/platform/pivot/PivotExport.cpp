/*
 * Turns a finished PivotTable grid into a spreadsheet file or an HTML page. Both writers walk the
 * grid row by row and skip cells covered by a span. They style each cell from its role and from
 * whether its row or column line is a subtotal or total. The spreadsheet writer also turns totals
 * into formulas over the lines they cover, storing the computed value with each formula. The HTML
 * writer builds one string, which exportPivotToHtml saves through QSaveFile. Errors come back as
 * the message to show, and std::nullopt means success.
 */
#include "platform/pivot/PivotExport.h"

#include "platform/XlsxWriter.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace {

// Any kind other than Member counts as a total, so subtotals and the grand total are treated alike
// here.
bool isTotal(PivotLineKind kind) { return kind != PivotLineKind::Member; }

// "B4:B9" or "B4" for a single cell.
QString rangeName(int row1, int col1, int row2, int col2)
{
    const QString a = XlsxSheet::cellName(row1, col1);
    return row1 == row2 && col1 == col2 ? a : a + ':' + XlsxSheet::cellName(row2, col2);
}

// SUM over the given columns of one row, runs of neighbours as one range; empty when the
// formula would pass the spreadsheet's limits (255 arguments, 8192 characters).
QString horizontalSum(int row, const QVector<int> &columns)
{
    QStringList parts;
    // Joins runs of adjacent indices: columns {3,4,5,8} in one row become a three-cell range and
    // the single cell at column 8. Only an index exactly one higher extends a run, so unsorted
    // input just yields more parts.
    for (int i = 0; i < columns.size();) {
        int j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
            ++j;
        parts.append(rangeName(row, columns[i], row, columns[j]));
        i = j + 1;
    }
    // No parts gives no formula, and more than 255 parts exceeds the argument limit; in both cases
    // the caller writes a plain number.
    if (parts.isEmpty() || parts.size() > 255)
        return {};
    const QString formula = QStringLiteral("=SUM(") + parts.join(',') + ')';
    // 8000 stays below the 8192-character formula limit with some margin.
    return formula.size() > 8000 ? QString() : formula;
}

} // namespace

std::optional<QString> exportPivotToXlsx(const PivotTable &table, const QString &path,
                                         const PivotExportOptions &options)
{
    // The sheet's limits (1,048,576 rows, 16,384 columns) with room for the title.
    if (table.rowCount() + 2 > 1048576 || table.columnCount() > 16384)
        return QStringLiteral("A tabela é grande demais para uma planilha (%1 linhas, %2 colunas).")
            .arg(table.rowCount())
            .arg(table.columnCount());

    XlsxWriter book(path);
    XlsxSheet sheet = book.addSheet(options.sheetName);
    // Any error the writer reports by this point ends the export before a single cell is written.
    if (book.hasError())
        return book.errorString();

    int top = 0;
    if (!options.title.isEmpty()) {
        XlsxStyle titleStyle;
        titleStyle.bold = true;
        sheet.writeText(0, 0, options.title, titleStyle);
        // The title takes row 0 and row 1 stays blank, so the table starts at row 2; without a
        // title it starts at row 0.
        top = 2;
    }

    const bool percent = table.mode != PivotDisplayMode::Value;
    // The sections are positive;negative;zero, with negatives red and zeros blue as in the grid;
    // percentages keep two to four decimals without a thousands separator.
    const QString number = percent ? QStringLiteral("0.00##;[Red]-0.00##;[Blue]0")
                                   : QStringLiteral("#,##0.00;[Red]-#,##0.00;[Blue]0");
    XlsxStyle header = XlsxStyle::header();
    XlsxStyle rowHeader = header;
    rowHeader.align = XlsxStyle::Align::Left;
    XlsxStyle corner = header;
    corner.align = XlsxStyle::Align::Right;
    XlsxStyle value;
    value.border = true;
    value.numberFormat = number;
    XlsxStyle totalValue = value;
    totalValue.bold = true;
    totalValue.fill = 0xF2F2F2;
    XlsxStyle totalHeader = rowHeader;
    totalHeader.fill = 0xBFBFBF;

    const int hr = table.headerRows, hc = table.headerColumns;
    // Widths start at 8 characters and grow with the text of single-column cells, plus 2 for
    // headers and 4 for values. Merged headers are left out so a wide caption does not widen only
    // its first column.
    QVector<int> widths(table.columnCount(), 8);
    for (int r = 0; r < table.rowCount(); ++r) {
        // The callback runs at rows 0, 256, 512 and so on; a false result stops at once with the
        // cancel message.
        if (options.progress && r % 256 == 0 && !options.progress(r, table.rowCount()))
            return QStringLiteral("Exportação cancelada.");
        for (int c = 0; c < table.columnCount(); ++c) {
            const PivotTableCell &cell = table.cell(r, c);
            // A covered cell lies inside a span begun by an earlier cell and is written as part of
            // that merge.
            if (cell.covered)
                continue;
            const int row = top + r;
            if (cell.role != PivotTableCell::Role::Value) {
                // The corner names the outer column dimensions beside their rows (to the
                // right) and the row dimensions over their columns.
                XlsxStyle style = cell.role == PivotTableCell::Role::ColumnHeader ? header
                                  : cell.role == PivotTableCell::Role::Corner && r + 1 < hr
                                      ? corner
                                      : rowHeader;
                // dataRow and dataCol are body positions; with hr=2, grid row 5 is table.rows[3].
                // Headers on a total row, and column headers over a total column, get the darker
                // total fill.
                const int dataRow = r - hr, dataCol = c - hc;
                if ((dataRow >= 0 && isTotal(table.rows[dataRow].kind))
                    || (dataCol >= 0 && r < hr && isTotal(table.columns[dataCol].kind)))
                    style.fill = totalHeader.fill;
                // The merge covers rowSpan by columnSpan cells from the cell's own position; only
                // rows are shifted, by top.
                sheet.mergeText(row, c, row + cell.rowSpan - 1, c + cell.columnSpan - 1, cell.text,
                                style);
                if (cell.columnSpan == 1)
                    widths[c] = std::max(widths[c], int(cell.text.size()) + 2);
                continue;
            }
            // Value cells are taken to lie at r >= hr and c >= hc, which these lookups need in
            // order to stay inside rows and columns.
            const PivotTableLine &line = table.rows[r - hr];
            const PivotTableLine &column = table.columns[c - hc];
            const bool bold = isTotal(line.kind) || isTotal(column.kind);
            const XlsxStyle &style = bold ? totalValue : value;
            widths[c] = std::max(widths[c], int(cell.text.size()) + 4);
            // An empty value keeps its border and fill as a styled blank cell rather than a 0.
            if (cell.isEmpty) {
                sheet.writeBlank(row, c, style);
                continue;
            }
            // Totals down a column are SUBTOTALs over their whole block, which skip the inner
            // SUBTOTALs; totals across a row add their direct parts. Shares of a column's total
            // do not add up across a row, so those stay plain numbers.
            QString formula;
            // line.first..line.last are the body rows the total covers, and top+hr turns them into
            // sheet rows. With top=2, hr=3, first=0 and last=4, the SUBTOTAL spans sheet rows 5 to
            // 9 of this column. A first of -1 keeps the plain number.
            if (isTotal(line.kind) && line.first >= 0) {
                formula = QStringLiteral("=SUBTOTAL(9,%1)")
                              .arg(rangeName(top + hr + line.first, c, top + hr + line.last, c));
            } else if (isTotal(column.kind) && column.first >= 0
                       && table.mode != PivotDisplayMode::PercentOfColumn) {
                QVector<int> parts;
                // children are column-line indices, and adding hc gives their grid columns, which
                // are also sheet columns because columns are never offset.
                for (int child : column.children)
                    parts.append(hc + child);
                formula = horizontalSum(row, parts);
            }
            // With no block, limits passed, or percent-of-column mode, the formula is empty and
            // only the number is written.
            if (formula.isEmpty())
                sheet.writeNumber(row, c, cell.value, style);
            else
                sheet.writeFormula(row, c, formula, cell.value, style);
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        sheet.setColumnWidth(c, c, std::min(widths[c], c < hc ? 60 : 30));
    // Freezes everything above the body (title and column headers) and the row-header columns to
    // its left.
    sheet.freezePanes(top + hr, hc);
    // A final call reports done equal to total, and it can still cancel.
    if (options.progress && !options.progress(table.rowCount(), table.rowCount()))
        return QStringLiteral("Exportação cancelada.");
    // close() is where the file gets written, and its failure is reported through the writer's
    // error string.
    if (!book.close())
        return book.errorString();
    return std::nullopt;
}

QString pivotToHtml(const PivotTable &table, const QImage &chart, const PivotExportOptions &options)
{
    QString html;
    // Reserves about 40 characters per cell plus 4096 for the head; a 100×10 grid reserves 44,096.
    html.reserve(table.rowCount() * table.columnCount() * 40 + 4096);
    // The page title falls back to a fixed caption, while the heading below is written only for a
    // given title.
    const QString title = options.title.isEmpty() ? QStringLiteral("Tabela") : options.title;
    html += QStringLiteral(
                "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<title>%1</title>\n<style>\n"
                "body { font-family: sans-serif; font-size: 10pt; }\n"
                "table { border-collapse: collapse; }\n"
                "th, td { border: 1px solid #999; padding: 2px 6px; white-space: nowrap; }\n"
                "th { background: #d9d9d9; text-align: left; }\n"
                "thead th { text-align: center; }\n"
                "thead th.corner { text-align: right; }\n"
                "thead th.rowdim { text-align: left; }\n"
                "td { text-align: right; }\n"
                ".tot { font-weight: bold; background: #f2f2f2; }\n"
                "th.tot { background: #bfbfbf; }\n"
                ".neg { color: red; }\n"
                ".zero { color: blue; }\n"
                "</style>\n</head>\n<body>\n")
                .arg(title.toHtmlEscaped());
    if (!options.title.isEmpty())
        html += QStringLiteral("<h1>%1</h1>\n").arg(options.title.toHtmlEscaped());
    html += QStringLiteral("<table>\n<thead>\n");
    const int hr = table.headerRows, hc = table.headerColumns;
    for (int r = 0; r < table.rowCount(); ++r) {
        // The first hr grid rows form the thead, and the switch to tbody happens as row hr begins.
        if (r == hr)
            html += QStringLiteral("</thead>\n<tbody>\n");
        // A total body row carries the tot class on its tr, so the .tot rule applies across the
        // whole row.
        const bool totalRow = r >= hr && isTotal(table.rows[r - hr].kind);
        html += totalRow ? QStringLiteral("<tr class=\"tot\">") : QStringLiteral("<tr>");
        for (int c = 0; c < table.columnCount(); ++c) {
            const PivotTableCell &cell = table.cell(r, c);
            if (cell.covered)
                continue;
            QStringList classes;
            const bool totalColumn = c >= hc && isTotal(table.columns[c - hc].kind);
            if (cell.role == PivotTableCell::Role::Corner)
                classes << (r + 1 < hr ? QStringLiteral("corner") : QStringLiteral("rowdim"));
            if (totalColumn || (totalRow && cell.role != PivotTableCell::Role::Value))
                classes << QStringLiteral("tot");
            if (cell.role == PivotTableCell::Role::Value && !cell.isEmpty) {
                // Zero is judged by cents and sign by value, the same rule the grid model uses for
                // its colours.
                if (cell.cents == 0)
                    classes << QStringLiteral("zero");
                else if (cell.value < 0)
                    classes << QStringLiteral("neg");
            }
            const QString tag = cell.role == PivotTableCell::Role::Value ? QStringLiteral("td")
                                                                         : QStringLiteral("th");
            html += '<' + tag;
            if (cell.rowSpan > 1)
                html += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan);
            if (cell.columnSpan > 1)
                html += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan);
            if (!classes.isEmpty())
                html += QStringLiteral(" class=\"%1\"").arg(classes.join(' '));
            // Cell text is escaped; spans and classes come from the table's own numbers and fixed
            // words.
            html += '>' + cell.text.toHtmlEscaped() + QStringLiteral("</") + tag + '>';
        }
        html += QStringLiteral("</tr>\n");
    }
    // A table with only header rows never reached r == hr, so tbody is opened here to keep the
    // markup balanced.
    if (table.rowCount() <= hr)
        html += QStringLiteral("</thead>\n<tbody>\n");
    html += QStringLiteral("</tbody>\n</table>\n");
    // The chart is inlined as a base64 PNG data URI so the page needs no other file; width and
    // height are the image's pixel size.
    if (!chart.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        chart.save(&buffer, "PNG");
        html += QStringLiteral("<p><img src=\"data:image/png;base64,%1\" alt=\"GRÁFICO\" "
                               "width=\"%2\" height=\"%3\"></p>\n")
                    .arg(QString::fromLatin1(png.toBase64()))
                    .arg(chart.width())
                    .arg(chart.height());
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

std::optional<QString> exportPivotToHtml(const PivotTable &table, const QImage &chart,
                                         const QString &path, const PivotExportOptions &options)
{
    // QSaveFile replaces path only on commit(), so a failed write leaves any existing file as it
    // was; the || order skips write and commit once open fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pivotToHtml(table, chart, options).toUtf8()) < 0
        || !file.commit())
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return std::nullopt;
}
