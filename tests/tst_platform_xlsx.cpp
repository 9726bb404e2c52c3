/*
 * Tests the xlsx writer and the pivot export by writing workbooks into a temporary folder and
 * reading them back through a Python script run with openpyxl. The script prints each sheet as
 * JSON: cell values, the values stored beside formulas, formats, boldness, merged ranges, widths
 * and freeze panes. It also works each SUM or SUBTOTAL formula out again, and `checkFormulas`
 * compares that result with the stored value. A missing python3 with openpyxl makes every
 * read-back test fail with an install hint instead of skipping.
 */
#include "platform/XlsxWriter.h"
#include "platform/pivot/PivotCube.h"
#include "platform/pivot/PivotExport.h"
#include "platform/pivot/PivotTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// Needed so that `PivotDisplayMode` can be a QTest data column.
Q_DECLARE_METATYPE(PivotDisplayMode)

namespace {

// Reads a workbook back with openpyxl: every filled cell with its value (formulas as text),
// the value stored beside a formula, its number format and boldness; merged ranges; column
// widths. Each formula is also worked out again from the stored values of the cells it names
// (SUBTOTAL skipping inner SUBTOTALs, as spreadsheets do), as "evaluated".
const char *const kReader = R"PY(
import datetime, json, re, sys
import openpyxl
from openpyxl.utils.cell import range_boundaries, get_column_letter

path = sys.argv[1]
wf = openpyxl.load_workbook(path)
wv = openpyxl.load_workbook(path, data_only=True)

def enc(x):
    if x is None: return None
    if isinstance(x, datetime.datetime): return {"date": x.isoformat()}
    if isinstance(x, bool): return {"bool": x}
    if isinstance(x, (int, float)): return {"num": repr(float(x))}
    return {"str": str(x)}

def cells_of(ref):
    c1, r1, c2, r2 = range_boundaries(ref)
    return [get_column_letter(c) + str(r) for r in range(r1, r2 + 1) for c in range(c1, c2 + 1)]

out = {}
for ws in wf.worksheets:
    sv = wv[ws.title]
    def number(coord):
        v = sv[coord].value
        return float(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else 0.0
    def evaluate(formula):
        m = re.fullmatch(r"=SUBTOTAL\(9,([A-Z0-9:]+)\)", formula)
        if m:
            return sum(number(c) for c in cells_of(m.group(1))
                       if not str(ws[c].value or "").startswith("=SUBTOTAL("))
        m = re.fullmatch(r"=SUM\((.*)\)", formula)
        if m:
            return sum(number(c) for part in m.group(1).split(",") for c in cells_of(part))
        return None
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None: continue
            item = {"value": enc(c.value), "format": c.number_format, "bold": bool(c.font.b)}
            if isinstance(c.value, str) and c.value.startswith("="):
                item["cached"] = enc(sv[c.coordinate].value)
                e = evaluate(c.value)
                item["evaluated"] = None if e is None else repr(e)
            cells[c.coordinate] = item
    out[ws.title] = {
        "cells": cells,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": {k: v.width for k, v in ws.column_dimensions.items()},
        "freeze": ws.freeze_panes,
    }
print(json.dumps(out))
)PY";

// The Python that has openpyxl: the one on the PATH, or the system's own.
QString pythonWithOpenpyxl()
{
    // The python3 on the PATH is tried first, then /usr/bin/python3. The first one that can import
    // openpyxl within 30 seconds wins, and an empty string means none could.
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    candidates << QStringLiteral("/usr/bin/python3");
    for (const QString &python : candidates) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// The workbook as the reader sees it, or the reason it could not be read.
std::optional<QJsonObject> readBack(const QString &path, QString *error)
{
    // Static, so the interpreter search runs once per test run, however many tests read back.
    static const QString python = pythonWithOpenpyxl();
    if (python.isEmpty()) {
        *error = QStringLiteral("python3-openpyxl is missing: install it (apt-get install "
                                "python3-openpyxl; scripts/setup.sh lists it) so written "
                                "workbooks can be read back");
        return std::nullopt;
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    // A timeout or a non-zero exit is reported with the script's stderr, which carries the Python
    // traceback.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QStringLiteral("reading %1 failed: %2")
                     .arg(path, QString::fromUtf8(p.readAllStandardError()));
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    // Anything other than a JSON object, such as empty output, is reported through the parse
    // error's text.
    if (!doc.isObject()) {
        *error = parse.errorString();
        return std::nullopt;
    }
    return doc.object();
}

// Expands to three locals, `<var>Error`, `<var>Book` and `<var>`. Because QVERIFY2 returns on
// failure, it can only be used in a void test function. A sheet name the book lacks yields an
// empty object, which fails as "sheet not found".
#define READ_BACK(var, path, sheet)                                                              \
    QString var##Error;                                                                          \
    const auto var##Book = readBack(path, &var##Error);                                          \
    QVERIFY2(var##Book, qPrintable(var##Error));                                                 \
    const QJsonObject var = (*var##Book)[sheet].toObject();                                      \
    QVERIFY2(!var.isEmpty(), "sheet not found")

// A missing cell gives an empty object, so the `numberAt` and `textAt` built on it return ""
// rather than failing.
QJsonObject cellAt(const QJsonObject &sheet, const QString &coord)
{
    return sheet["cells"].toObject()[coord].toObject();
}

QString numberAt(const QJsonObject &sheet, const QString &coord)
{
    return cellAt(sheet, coord)["value"].toObject()["num"].toString();
}

QString textAt(const QJsonObject &sheet, const QString &coord)
{
    return cellAt(sheet, coord)["value"].toObject()["str"].toString();
}

// "1234.56" as Python prints the double nearest the amount.
QString pythonRepr(qint64 cents)
{
    // For a two-decimal text, dropping one trailing zero gives Python's repr: 150000 cents becomes
    // "1500.00", then "1500.0", and 10 cents becomes "0.10", then "0.1". When the text ends in
    // ".0" after that, as "0.00" becomes "0.0", no further zero is removed.
    QString s = Money::fromCents(cents).toSqlText();
    s.remove(QRegularExpression("0$"));
    // Guards a trailing dot, which Python never prints, by putting one zero back.
    if (s.endsWith('.'))
        s += '0';
    return s;
}

// These indices must follow the order in which `defineDimensions` adds the dimensions, because the
// layouts passed to `setLayout` refer to dimensions by these numbers.
enum { Atividade, Mes, Fornecedor, Grupo };

void defineDimensions(PivotCube &cube)
{
    // Only the month dimension uses FirstMet; the others use ByName. `pivotExport` adds its months
    // in calendar order, December 2006 first.
    cube.addDimension({"Atividade", "ATIVIDADE", PivotMemberOrder::ByName, "SEM ATIVIDADE"});
    cube.addDimension({"Mes", "MES", PivotMemberOrder::FirstMet, "SEM DATA"});
    cube.addDimension({"fornecedor", "FORNECEDOR", PivotMemberOrder::ByName, "SEM FORNECEDOR"});
    cube.addDimension({"Grupo", "GRUPO", PivotMemberOrder::ByName, "SEM GRUPO"});
}

} // namespace

class TestXlsx : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Every formula of a sheet gives, worked out again, the value stored beside it.
    static int checkFormulas(const QJsonObject &sheet, const QString &prefix)
    {
        // Counts the formulas that match the value stored beside them and returns -1 at the first
        // mismatch, after printing the cell. An empty `prefix` takes every formula.
        int count = 0;
        const QJsonObject cells = sheet["cells"].toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject c = it.value().toObject();
            const QString formula = c["value"].toObject()["str"].toString();
            if (!formula.startsWith('='))
                continue;
            if (!formula.startsWith(prefix) && !prefix.isEmpty())
                continue;
            const double cached = c["cached"].toObject()["num"].toString().toDouble();
            const double evaluated = c["evaluated"].toString().toDouble();
            // The tolerance is relative, one part in a million, but never smaller than 1e-6 in
            // absolute terms, so values near zero are not held to an unreachable bound.
            if (std::abs(cached - evaluated) > 1e-6 * std::max(1.0, std::abs(cached))) {
                qWarning("%s: %s stored %.10g, works out to %.10g", qPrintable(it.key()),
                         qPrintable(formula), cached, evaluated);
                return -1;
            }
            ++count;
        }
        return count;
    }

private slots:
    // 7 and 115 cents have no exact binary form; the check is that the stored double is the one
    // whose Python repr prints the exact amount. 999999999999999 is the largest amount
    // NUMERIC(15,2) holds.
    void moneyIsExactToTheCent_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::newRow("1234,56") << qint64(123456);
        QTest::newRow("one cent") << qint64(1);
        QTest::newRow("ten cents") << qint64(10);
        QTest::newRow("negative") << qint64(-999);
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("NUMERIC(15,2) at its top") << qint64(999999999999999);
        QTest::newRow("0,07 (no exact binary)") << qint64(7);
        QTest::newRow("1,15") << qint64(115);
    }

    void moneyIsExactToTheCent()
    {
        QFETCH(qint64, cents);
        const QString path = dir.filePath("money.xlsx");
        XlsxWriter book(path);
        XlsxSheet sheet = book.addSheet("Valores");
        sheet.writeMoney(0, 0, Money::fromCents(cents));
        // Row 1, column 0 is A2. Its formula's stored value is checked, not its evaluation, since
        // the reader evaluates only SUM and SUBTOTAL.
        sheet.writeMoneyFormula(1, 0, "=A1", Money::fromCents(cents));
        QVERIFY2(book.close(), qPrintable(book.errorString()));
        READ_BACK(s, path, "Valores");
        QCOMPARE(numberAt(s, "A1"), pythonRepr(cents));
        QCOMPARE(cellAt(s, "A1")["format"].toString(), QString("#,##0.00"));
        QCOMPARE(cellAt(s, "A2")["cached"].toObject()["num"].toString(), pythonRepr(cents));
    }

    // The inner block destroys the writer after `close`, before the file is read back.
    void writesEveryKindOfCell()
    {
        const QString path = dir.filePath("kinds.xlsx");
        {
            XlsxWriter book(path);
            XlsxSheet sheet = book.addSheet("Relatório");
            // Row 0, columns 0 to 3 become the merged range A1:D1.
            sheet.mergeText(0, 0, 0, 3, "GASTOS DA SECRETARIA", XlsxStyle::header());
            sheet.writeText(1, 0, "AÇÃO SOCIAL");
            sheet.writeNumber(1, 1, 3.25);
            sheet.writeDate(1, 2, QDate(2007, 3, 15));
            sheet.writeMoney(1, 3, Money::fromCents(150075));
            sheet.writeMoney(2, 3, Money::fromCents(-75));
            XlsxStyle red;
            red.fontColor = 0xFF0000;
            red.bold = true;
            // The stored 1500.00 is D2 plus D3, 1500.75 minus 0.75, which the reader reports as
            // "1500.0".
            sheet.writeMoneyFormula(3, 3, "=SUM(D2:D3)", Money::fromCents(150000), red);
            sheet.writeFormula(3, 1, "=B2*2", 6.5);
            sheet.setColumnWidth(0, 0, 30);
            sheet.freezePanes(1, 0);
            // Row and column are zero-based, so column 27 comes after Z (25) and AA (26): AB.
            QCOMPARE(XlsxSheet::cellName(0, 27), QString("AB1"));
            QVERIFY2(book.close(), qPrintable(book.errorString()));
        }
        READ_BACK(s, path, "Relatório");
        QCOMPARE(s["merged"].toArray(), QJsonArray{"A1:D1"});
        QCOMPARE(textAt(s, "A1"), QString("GASTOS DA SECRETARIA"));
        QVERIFY(cellAt(s, "A1")["bold"].toBool());
        QCOMPARE(textAt(s, "A2"), QString("AÇÃO SOCIAL"));
        QVERIFY(!cellAt(s, "A2")["bold"].toBool());
        QCOMPARE(numberAt(s, "B2"), QString("3.25"));
        QCOMPARE(cellAt(s, "C2")["value"].toObject()["date"].toString(), QString("2007-03-15T00:00:00"));
        QCOMPARE(cellAt(s, "C2")["format"].toString(), QString("dd/mm/yyyy"));
        QCOMPARE(numberAt(s, "D2"), QString("1500.75"));
        QCOMPARE(numberAt(s, "D3"), QString("-0.75"));
        QCOMPARE(textAt(s, "D4"), QString("=SUM(D2:D3)"));
        QCOMPARE(cellAt(s, "D4")["cached"].toObject()["num"].toString(), QString("1500.0"));
        QCOMPARE(cellAt(s, "D4")["format"].toString(), QString("#,##0.00"));
        QVERIFY(cellAt(s, "D4")["bold"].toBool());
        QCOMPARE(cellAt(s, "B4")["cached"].toObject()["num"].toString(), QString("6.5"));
        // The width is compared within one unit, not exactly.
        QVERIFY(std::abs(s["widths"].toObject()["A"].toDouble() - 30) < 1);
        QCOMPARE(s["freeze"].toString(), QString("A2"));
    }

    // Each row breaks one spreadsheet limit or rule, and the error text must contain the matching
    // word: 31 characters per sheet name, 32767 characters per cell, 1048576 rows.
    void errorsAreReported_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("folder that does not exist") << "folder" << "planilha.xlsx";
        QTest::newRow("sheet name over 31 characters") << "longName" << "31";
        QTest::newRow("sheet name with a slash") << "slash" << "inválido";
        QTest::newRow("sheet name twice") << "twice" << "repetido";
        QTest::newRow("text over 32767 characters") << "longText" << "32767";
        QTest::newRow("row past the last one") << "farRow" << "A1048577";
    }

    void errorsAreReported()
    {
        QFETCH(QString, what);
        QFETCH(QString, inMessage);
        const QString path = what == "folder" ? dir.filePath("missing/planilha.xlsx")
                                              : dir.filePath(what + ".xlsx");
        XlsxWriter book(path);
        XlsxSheet sheet = book.addSheet(what == "longName" ? QString(32, 'A')
                                        : what == "slash"  ? QString("A/B")
                                                           : QString("Dados"));
        if (what == "twice")
            book.addSheet("Dados");
        sheet.writeText(0, 0, what == "longText" ? QString(40000, 'x') : QString("ok"));
        if (what == "farRow")
            sheet.writeNumber(1048576, 0, 1);
        sheet.writeNumber(1, 0, 2); // later writes neither crash nor hide the first error
        // A failed `close` writes no file at all, not even a partial one.
        QVERIFY(!book.close());
        QVERIFY2(book.errorString().contains(inMessage), qPrintable(book.errorString()));
        QVERIFY(!QFile::exists(path));
    }

    // A writer destroyed without `close` writes nothing.
    void droppedWorkbookLeavesNoFile()
    {
        const QString path = dir.filePath("dropped.xlsx");
        {
            XlsxWriter book(path);
            book.addSheet("Dados").writeText(0, 0, "x");
        }
        QVERIFY(!QFile::exists(path));
    }

    // The pivot view in a sheet: nested headers merged, amounts as numbers, every subtotal and
    // total a formula that works out to the value stored with it.
    void pivotExport_data()
    {
        // Layouts are lists of dimension indices from the enum. The rows nest two or three levels,
        // and the last two rows put two dimensions across the columns, showing shares instead of
        // amounts.
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<QVector<int>>("columns");
        QTest::addColumn<PivotDisplayMode>("mode");
        QTest::newRow("group and activity x month") << QVector<int>{Grupo, Atividade}
                                                    << QVector<int>{Mes} << PivotDisplayMode::Value;
        QTest::newRow("three levels x month") << QVector<int>{Grupo, Fornecedor, Atividade}
                                              << QVector<int>{Mes} << PivotDisplayMode::Value;
        QTest::newRow("shares of the grand total") << QVector<int>{Grupo, Atividade}
                                                   << QVector<int>{Fornecedor, Mes}
                                                   << PivotDisplayMode::PercentOfTotal;
        QTest::newRow("shares of the column's total") << QVector<int>{Grupo, Atividade}
                                                      << QVector<int>{Fornecedor, Mes}
                                                      << PivotDisplayMode::PercentOfColumn;
    }

    void pivotExport()
    {
        QFETCH(QVector<int>, rows);
        QFETCH(QVector<int>, columns);
        QFETCH(PivotDisplayMode, mode);
        PivotCube cube;
        defineDimensions(cube);
        // A fixed seed makes every run build the same facts. Amounts range from -10000 to 89999
        // cents, so negative values occur, and `i / 20` gives each month 20 of the 60 facts.
        QRandomGenerator rng(99);
        const QStringList ativ = {"SAUDE", "EDUCACAO", "OBRAS", "ÁGUA"};
        const QStringList mes = {"Dezembro 2006", "Janeiro 2007", "Fevereiro 2007"};
        const QStringList forn = {"ACME", "BETA", ""};
        for (int i = 0; i < 60; ++i) {
            const QString a = ativ[rng.bounded(4)];
            // Only OBRAS falls in group G2, and the empty supplier gives facts with no supplier.
            cube.addFact({a, mes[i / 20], forn[rng.bounded(3)], a == "OBRAS" ? "G2" : "G1"},
                         qint64(rng.bounded(100000)) - 10000);
        }
        cube.setLayout(rows, columns);
        PivotViewOptions options;
        options.mode = mode;
        const PivotTable table = buildPivotTable(cube, options);
        const QString path = dir.filePath("pivot.xlsx");
        // The export returns an error only on failure; the pair gives the title written in A1 and
        // the sheet name.
        QVERIFY(!exportPivotToXlsx(table, path, {"PANORÂMICO", "Panorama"}));
        READ_BACK(s, path, "Panorama");

        // Zero-based, so table row r lands on sheet row `top + r`: the table's first row is sheet
        // row 3.
        const int top = 2; // the title, then a blank row
        QCOMPARE(textAt(s, "A1"), QString("PANORÂMICO"));
        const QJsonArray merged = s["merged"].toArray();
        int formulas = 0, numbers = 0, headers = 0;
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c) {
                const PivotTableCell &cell = table.cell(r, c);
                const QString coord = XlsxSheet::cellName(top + r, c);
                // Cells covered by a span are skipped; the span's first cell is checked against
                // the merged ranges.
                if (cell.covered)
                    continue;
                if (cell.rowSpan > 1 || cell.columnSpan > 1)
                    QVERIFY2(merged.contains(coord + ':' + XlsxSheet::cellName(top + r + cell.rowSpan - 1,
                                                                                c + cell.columnSpan - 1)),
                             qPrintable(coord));
                // Every header cell, whatever its role, must hold its text in bold.
                if (cell.role != PivotTableCell::Role::Value) {
                    QCOMPARE(textAt(s, coord), cell.text);
                    QVERIFY(cellAt(s, coord)["bold"].toBool());
                    ++headers;
                    continue;
                }
                const QJsonObject x = cellAt(s, coord);
                if (cell.isEmpty) {
                    QVERIFY(x["value"].isNull() || x["value"].isUndefined());
                    continue;
                }
                // A cell is a total when its row line or its column line is a subtotal or total
                // rather than a member.
                const bool total = table.rows[r - table.headerRows].kind != PivotLineKind::Member
                                   || table.columns[c - table.headerColumns].kind
                                          != PivotLineKind::Member;
                const QString formula = x["value"].toObject()["str"].toString();
                // Formula cells are compared through the value stored beside them, plain cells
                // through their value.
                const double stored = formula.isEmpty()
                                          ? x["value"].toObject()["num"].toString().toDouble()
                                          : x["cached"].toObject()["num"].toString().toDouble();
                QVERIFY2(std::abs(stored - cell.value) < 1e-9 * std::max(1.0, std::abs(cell.value)),
                         qPrintable(coord));
                // Amounts get a number format with thousands and two decimals, shares one with two
                // to four decimals. Both show negatives in red and zero in blue.
                QCOMPARE(x["format"].toString(), mode == PivotDisplayMode::Value
                                                     ? QString("#,##0.00;[Red]-#,##0.00;[Blue]0")
                                                     : QString("0.00##;[Red]-0.00##;[Blue]0"));
                // Plain amounts must be stored as the exact cents, checked through Python's repr
                // of the double.
                if (mode == PivotDisplayMode::Value && formula.isEmpty())
                    QCOMPARE(x["value"].toObject()["num"].toString(), pythonRepr(cell.cents));
                // Shares of a column's total do not add up across a row: those stay numbers.
                const bool acrossShares = mode == PivotDisplayMode::PercentOfColumn
                                          && table.rows[r - table.headerRows].kind
                                                 == PivotLineKind::Member;
                // Totals are formulas and everything else is a plain number, except totals across
                // a member row in column-share mode. In a given layout each subtotal works out
                // from the cells it names.
                QCOMPARE(!formula.isEmpty(), total && !acrossShares);
                formulas += !formula.isEmpty();
                numbers += formula.isEmpty();
            }
        QVERIFY(formulas > 0 && numbers > 0 && headers > 0);
        // Every formula counted in the loop must also check out against its stored value, so one
        // mismatch (-1) or a formula outside the table makes the counts differ.
        QCOMPARE(checkFormulas(s, {}), formulas);
        // The freeze point is the first value cell, below the header rows and right of the header
        // columns.
        QCOMPARE(s["freeze"].toString(), XlsxSheet::cellName(top + table.headerRows, table.headerColumns));
    }

    void pivotExportToAFolderThatDoesNotExist()
    {
        PivotCube cube;
        defineDimensions(cube);
        cube.addFact({"SAUDE", "Janeiro 2007"}, 100);
        cube.setLayout({Atividade}, {Mes});
        // A `{}` options argument takes the default display mode.
        const auto error = exportPivotToXlsx(buildPivotTable(cube, {}), dir.filePath("no/such/p.xlsx"));
        QVERIFY(error);
        // The error names the file that could not be written.
        QVERIFY2(error->contains("p.xlsx"), qPrintable(*error));
    }
};

QTEST_GUILESS_MAIN(TestXlsx)
#include "tst_platform_xlsx.moc"
