/*
 * Writes a dataset to a one-sheet workbook laid out as a grid shows it, and picks where to save
 * it. writeDataSet first refuses lists longer than a sheet can hold. It then writes a header row
 * from the grid columns and freezes it, walks the dataset's rows through forEachRow choosing each
 * cell's kind from the field type, and can close with a total row. The workbook reaches disk only
 * in close(), whose error becomes the Result. choosePath asks a replaceable function kept in a
 * function-local static, falling back to a save dialog.
 */
#include "platform/XlsxExport.h"

#include "platform/ClientDataSet.h"
#include "platform/XlsxWriter.h"

#include <QDir>
#include <QFileDialog>

namespace XlsxExport {

namespace {

// One instance shared by setPathChooser and choosePath; empty until set, which means the dialog is
// used.
PathChooser &chooser()
{
    static PathChooser fn;
    return fn;
}

constexpr int kSheetRows = 1048576;

} // namespace

// Two rows are held back, one for the title and one for a possible total, so 1048574 rows fit; the
// limit applies even when no total is asked for.
int maxRows() { return kSheetRows - 2; }

QString currencyFormat() { return QStringLiteral("\"R$\" #,##0.00"); }

Result writeDataSet(const QString &path, const QString &sheetName, const ClientDataSet &ds,
                    const QVector<GridColumn> &columns, const std::optional<Total> &total)
{
    Result result;
    // Checked before the workbook is opened, so an oversized list returns only the message.
    if (ds.recordCount() > maxRows()) {
        result.error = QStringLiteral("A lista tem %1 linhas; a planilha comporta no máximo %2.")
                           .arg(ds.recordCount())
                           .arg(maxRows());
        return result;
    }
    XlsxWriter book(path);
    XlsxSheet sheet = book.addSheet(sheetName);

    // Per grid column: the dataset field index (-1 when the dataset has no such field), its type,
    // and whether it is a check box.
    struct Coluna
    {
        int field = -1;
        FieldType type = FieldType::String;
        bool check = false;
    };
    QVector<Coluna> cols;
    int totalCol = -1;
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &g = columns[c];
        Coluna col;
        col.field = ds.fieldIndex(g.field);
        col.check = g.checkBox;
        if (col.field >= 0)
            col.type = ds.field(col.field)->type();
        cols.append(col);
        // Matched without regard to case; if several columns match, the last one carries the
        // total.
        if (total && g.field.compare(total->field, Qt::CaseInsensitive) == 0)
            totalCol = c;
        sheet.writeText(0, c, g.title.isEmpty() ? g.field : g.title, XlsxStyle::header());
        // Grid widths are in characters too; the title is never cut.
        const int titulo = int((g.title.isEmpty() ? g.field : g.title).size());
        // A grid width of 10 with the title "Vencimento" (10 characters) gives 12.
        sheet.setColumnWidth(c, c, std::max(g.widthChars, titulo) + 2);
    }
    sheet.freezePanes(1, 0);

    XlsxStyle money;
    money.numberFormat = currencyFormat();
    // Data starts below the title row; after the loop, row is the first free row, where the total
    // goes.
    int row = 1;
    ds.forEachRow([&](int phys) {
        for (int c = 0; c < cols.size(); ++c) {
            const Coluna &col = cols[c];
            // A column without a field keeps its position but stays empty.
            if (col.field < 0)
                continue;
            const QVariant v = ds.valueAt(phys, col.field);
            // Null values leave the cell empty rather than writing zero or blank text.
            if (!v.isValid() || v.isNull())
                continue;
            if (col.check) {
                sheet.writeText(row, c, v.toString().trimmed());
                continue;
            }
            switch (col.type) {
            case FieldType::Date: sheet.writeDate(row, c, v.toDate()); break;
            case FieldType::Money: sheet.writeMoney(row, c, v.value<Money>(), money); break;
            case FieldType::Integer: sheet.writeNumber(row, c, double(v.toLongLong())); break;
            case FieldType::Double: sheet.writeNumber(row, c, v.toDouble()); break;
            // Other types go in as the dataset's display text.
            default: sheet.writeText(row, c, ds.displayTextAt(phys, col.field)); break;
            }
        }
        ++row;
    });

    if (total) {
        XlsxStyle bold;
        bold.bold = true;
        sheet.writeText(row, 0, total->caption, bold);
        if (totalCol >= 0) {
            XlsxStyle boldMoney = money;
            boldMoney.bold = true;
            // With three data rows, row is 4 and totalCol 2 gives "=SUM(C2:C4)"; an empty list has
            // no range and gets "=0".
            const QString formula = row > 1 ? QStringLiteral("=SUM(%1:%2)")
                                                  .arg(XlsxSheet::cellName(1, totalCol),
                                                       XlsxSheet::cellName(row - 1, totalCol))
                                            : QStringLiteral("=0");
            sheet.writeMoneyFormula(row, totalCol, formula, total->value, boldMoney);
        }
    }
    // Any failure since the workbook was opened, including bad cells, surfaces here.
    if (!book.close()) {
        result.error = book.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

void setPathChooser(PathChooser fn) { chooser() = std::move(fn); }

QString choosePath(QWidget *parent, const QString &suggestedName)
{
    // A replaced chooser's path is returned as is, without the .xlsx suffix added below.
    if (chooser())
        return chooser()(parent, suggestedName);
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar para planilha"),
                                                QDir::home().filePath(suggestedName),
                                                QStringLiteral("Pasta de trabalho do Excel (*.xlsx)"));
    // A cancelled dialog gives an empty path, which stays empty.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QLatin1String(".xlsx");
    return path;
}

} // namespace XlsxExport
