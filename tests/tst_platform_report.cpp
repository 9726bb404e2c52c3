/*
 * Tests the list-report pipeline, in which a row source is laid out by ReportLayout against a
 * ReportDefinition into a ReportDocument. That document is then written to PDF, painted to an
 * image or shown in ReportPreviewDialog. initTestCase seeds 132 entries, of which the dataset's
 * filter hides 12. It opens that dataset sorted by VALOR, lays it out once, writes fixture.pdf and
 * reads its text into m_pages. Many later tests only read m_ds, m_doc, m_def and m_pages, so
 * initTestCase must succeed first. cleanup clears the dialog's static hooks so one test's
 * interceptor or chooser cannot reach the next test.
 */
#include "platform/ClientDataSet.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ListReportBuilder.h"
#include "platform/report/PlainRowSource.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

// Fixed clock for every layout, so page headers must show "31/12/2006" and "14:05:09".
const QDateTime kNow(QDate(2006, 12, 31), QTime(14, 5, 9));
// Description given to entry 50 and used by the wrap tests; it is too long for the 45 mm
// description cell.
const QString kLongText = QStringLiteral("SERVIÇO DE TRANSPORTE ESCOLAR RURAL LINHA NORTE");

// One entry of the fixture, as inserted; the printout must show the visible ones sorted by
// value.
struct Entry
{
    // Becomes CDLANCAMENTO and is printed in the first column.
    int code;
    QDate date;
    // Left empty for every multiple of 7, which is stored as NULL and prints as a blank quantity
    // cell.
    std::optional<int> quant;
    QString text;
    // Amount in cents, stored through Money::fromCents.
    qint64 cents;
    bool discarded; // left out by the dataset's filter
};

// Builds the same 132 entries on every call, so the seeded rows and the expectations computed
// later always agree.
std::vector<Entry> fixtureEntries()
{
    static const QStringList names{
        QStringLiteral("AÇÚCAR CRISTAL"), QStringLiteral("FEIJÃO CARIOCA"),
        QStringLiteral("MANUTENÇÃO DE VEÍCULO"), QStringLiteral("PEÇAS E ACESSÓRIOS"),
        QStringLiteral("ÓLEO DIESEL")};
    std::vector<Entry> out;
    // Entries 11, 22, …, 132 are discarded, which is 12 of them, leaving the 120 rows that
    // initTestCase checks.
    for (int i = 1; i <= 132; ++i) {
        Entry e;
        e.code = i;
        // Entry 1 is dated 2007-01-04; each following entry is 3 days later.
        e.date = QDate(2007, 1, 1).addDays(i * 3);
        // Quantities run 1 to 9; for example, entry 8 gets 8 % 9 + 1 = 9.
        if (i % 7 != 0)
            e.quant = i % 9 + 1;
        // The text "DESCARTE n" is what the dataset's LIKE filter removes.
        e.discarded = i % 11 == 0;
        if (e.discarded)
            e.text = QStringLiteral("DESCARTE %1").arg(i);
        else if (i == 50)
            e.text = kLongText;
        else
            e.text = QStringLiteral("%1 %2").arg(names.at(i % names.size())).arg(i, 3, 10, QChar('0'));
        // A permutation of 1..132, so the sort by value reorders the rows as read.
        const int k = (i * 37) % 132 + 1;
        // Distinct k give distinct amounts, so sorting has no ties; entry 1 has k = 38, giving 38
        // * 104729 + 56 = 3979758 cents, which is R$ 39.797,58.
        e.cents = qint64(k) * 104729 + 56;
        out.push_back(e);
    }
    return out;
}

// Mirrors the dataset's filter and its index on VALOR, and is the order the printout must follow.
std::vector<Entry> expectedOrder()
{
    std::vector<Entry> v;
    for (const Entry &e : fixtureEntries())
        if (!e.discarded)
            v.push_back(e);
    // Amounts are all distinct, so the order is fully determined even though std::sort is not
    // stable.
    std::sort(v.begin(), v.end(), [](const Entry &a, const Entry &b) { return a.cents < b.cents; });
    return v;
}

// The fixture printout, declared the way every list printout is.
ReportDefinition fixtureDefinition()
{
    // Column widths are in millimetres (12 + 18 + 8 + 45 + 28); the painted-page test finds the
    // first rule 12 mm from the left margin. The quantity column has no header text. The summary
    // amount is a fixed literal, not a computed total.
    ReportDefinition def =
        ListReportBuilder(QStringLiteral("RELATÓRIO DE TESTE"))
            .column(QStringLiteral("CÓD."), QStringLiteral("CDLANCAMENTO"), 12, Qt::AlignRight)
            .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 18, Qt::AlignLeft,
                    ValueFormat::Date)
            .column(ListColumn{QString(), QStringLiteral("QUANT"), 8, Qt::AlignRight,
                               ValueFormat::Integer, true})
            .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 45)
            .column(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 28, Qt::AlignRight,
                    ValueFormat::Currency)
            .summary(QStringLiteral("TOTAL...."), QStringLiteral("R$ 9.876.543,21"))
            .build();
    // Page header band: a label plus system date and time fields, which print kNow; element rects
    // are in millimetres within the band.
    ReportBand &header = def.band(BandType::PageHeader);
    header.heightMm = 8;
    header.add(ReportElement::label({0, 0, 120, 6}, QStringLiteral("PREFEITURA DE SÃO TESTE"),
                                    ReportFont::of(12, true)));
    header.add(ReportElement::systemDate({140, 0, 25, 6}, ReportFont::of(8)));
    header.add(ReportElement::systemTime({170, 0, 25, 6}, ReportFont::of(8), Qt::AlignRight));
    return def;
}

// Cells of one printed detail line: code, date, quantity, text, amount.
const QRegularExpression kRowLine(QStringLiteral(
    "^\\s*(\\d+)\\s+(\\d\\d/\\d\\d/\\d{4})\\s+(?:(\\d+)\\s+)?(\\S.*?)\\s+(R\\$ \\S+)\\s*$"));

// Looks at the 3x3 pixels around the point, so a thin line that rounds one pixel off still counts;
// at 10 px/mm, x = 20 mm checks pixel columns 199 to 201.
bool darkNear(const QImage &img, double xMm, double yMm, double pxPerMm)
{
    const int cx = qRound(xMm * pxPerMm), cy = qRound(yMm * pxPerMm);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(img.pixel(cx + dx, cy + dy)) < 100)
                return true;
    return false;
}

// A value of 255 means pure white; tests use it to prove nothing was painted at that spot.
int grayAt(const QImage &img, double xMm, double yMm, double pxPerMm)
{
    return qGray(img.pixel(qRound(xMm * pxPerMm), qRound(yMm * pxPerMm)));
}

// Returns the first line containing the text, or -1; tests compare these indexes to check the
// order in which bands appear in the extracted page text.
int bandIndexOf(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

} // namespace

// Fields hold the shared fixture that initTestCase builds once for the whole run.
class TestReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Reset after the dataset in cleanupTestCase, because the dataset holds a pointer to this
    // database.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ClientDataSet> m_ds;
    ReportDefinition m_def;
    // Fixture layout; its page count must equal the number of entries in m_pages.
    ReportDocument m_doc;
    QStringList m_pages; // the fixture's PDF as pdftotext reads it

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Seeds the data, opens the filtered and sorted dataset, lays out the document and extracts
    // the PDF text that the later tests read.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = std::make_unique<TestDb>();
        Db &db = m_db->db();
        {
            DbTransaction tx(db);
            // The sector row must exist first, because every entry is inserted with CDSETOR 1.
            db.exec("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
            for (const Entry &e : fixtureEntries())
                db.exec("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, QUANT, DESCRICAO, "
                        "VALOR) VALUES (:C, 1, :D, :Q, :T, :V)",
                        {{"C", e.code},
                         {"D", e.date},
                         {"Q", e.quant ? QVariant(*e.quant) : QVariant()},
                         {"T", e.text},
                         {"V", QVariant::fromValue(Money::fromCents(e.cents))}});
            // All 133 inserts land in one commit.
            tx.commit();
        }
        m_ds = std::make_unique<ClientDataSet>();
        m_ds->setDb(&db);
        m_ds->setCommandText("SELECT CDLANCAMENTO, DATA, QUANT, DESCRICAO, VALOR FROM LANCAMENTO "
                             "ORDER BY CDLANCAMENTO");
        m_ds->open();
        // Filtering and the VALOR index act on the rows already read, so the expected count is 132
        // − 12 = 120, in amount order.
        m_ds->setFilter("not ( DESCRICAO like 'DESCARTE%' )");
        m_ds->setFiltered(true);
        m_ds->setIndexFieldNames("VALOR");
        QCOMPARE(m_ds->recordCount(), 120);

        m_def = fixtureDefinition();
        // Layout reads the rows through DataSetRowSource, so the printout follows the dataset's
        // filter and sort.
        m_doc = ReportLayout::run(m_def, DataSetRowSource(*m_ds), kNow);
        const ReportResult r = ReportExport::writePdf(m_doc, path("fixture.pdf"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QString error;
        // pdfPages reports failure through the error string rather than by its return value.
        m_pages = pdfPages(path("fixture.pdf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Order matters: the dataset goes before the database it points to.
        m_ds.reset();
        m_db.reset();
    }

    void cleanup()
    {
        // The dialog hooks are static, so each one is cleared after every test.
        ReportPreviewDialog::setInterceptor({});
        ReportPreviewDialog::setSavePathChooser({});
        ReportPreviewDialog::setPrinterChooser({});
    }

    // ---------------------------------------------------------------- formats and sources

    void formatsValues_data()
    {
        // The format is passed as an int and cast back to ValueFormat in formatsValues.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        const auto money = [](qint64 c) { return QVariant::fromValue(Money::fromCents(c)); };
        // Money uses "." for thousands and "," for decimals; Currency adds the "R$ " prefix.
        QTest::newRow("money grouped") << money(123456) << int(ValueFormat::Money) << "1.234,56";
        QTest::newRow("money currency") << money(123456) << int(ValueFormat::Currency)
                                        << "R$ 1.234,56";
        QTest::newRow("millions") << money(987654321) << int(ValueFormat::Currency)
                                  << "R$ 9.876.543,21";
        QTest::newRow("negative") << money(-5) << int(ValueFormat::Money) << "-0,05";
        // Text with a decimal point is read as a number, so "1234.5" becomes R$ 1.234,50.
        QTest::newRow("text with point") << QVariant("1234.5") << int(ValueFormat::Currency)
                                         << "R$ 1.234,50";
        QTest::newRow("text pt-BR") << QVariant("1.234,56") << int(ValueFormat::Money)
                                    << "1.234,56";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it prints rounded to cents as 0,30.
        QTest::newRow("driver double") << QVariant(0.1 + 0.2) << int(ValueFormat::Money) << "0,30";
        // Text that is not a number comes back unchanged.
        QTest::newRow("not a number stays") << QVariant("N/D") << int(ValueFormat::Money) << "N/D";
        QTest::newRow("date") << QVariant(QDate(2007, 3, 5)) << int(ValueFormat::Date)
                              << "05/03/2007";
        QTest::newRow("ISO text date") << QVariant("2007-03-05") << int(ValueFormat::Date)
                                       << "05/03/2007";
        QTest::newRow("pt-BR text date") << QVariant("05/03/2007") << int(ValueFormat::Date)
                                         << "05/03/2007";
        QTest::newRow("integer from text") << QVariant(" 12 ") << int(ValueFormat::Integer) << "12";
        QTest::newRow("as is money") << money(100) << int(ValueFormat::AsIs) << "1,00";
        // A null value prints as an empty string in any format.
        QTest::newRow("null") << QVariant() << int(ValueFormat::Currency) << "";
    }
    void formatsValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, format);
        QFETCH(QString, text);
        QCOMPARE(ReportFormat::value(value, ValueFormat(format)), text);
    }

    void plainRowsAreReadByName()
    {
        // The second row has no VALOR; asking for it gives an empty string rather than failing.
        PlainRowSource rows({{{"NOME", "ANA"}, {"VALOR", "10,00"}}, {{"NOME", "BIA"}}});
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.text(0, QStringLiteral("NOME")), QString("ANA"));
        QCOMPARE(rows.text(1, QStringLiteral("VALOR")), QString()); // missing in that row
        const int c = rows.columnIndex("NOME");
        // The index for a name is the same on repeated lookups, and reading by index works on a
        // row built without that key order.
        QCOMPARE(rows.columnIndex("NOME"), c);
        QCOMPARE(rows.text(1, c), QString("BIA"));
    }

    void dataSetRowsFollowFilterAndSortWithoutMovingTheCursor()
    {
        // Moves the cursor to record 7 so the row source's construction can be checked not to move
        // it.
        m_ds->setRecNo(7);
        DataSetRowSource rows(*m_ds);
        QCOMPARE(m_ds->recNo(), 7);
        const std::vector<Entry> expected = expectedOrder();
        QCOMPARE(rows.rowCount(), int(expected.size()));
        const int code = rows.columnIndex("CDLANCAMENTO");
        const int valor = rows.columnIndex("VALOR");
        // An unknown column name gives -1.
        QCOMPARE(rows.columnIndex("NOPE"), -1);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QCOMPARE(rows.text(r, code).toInt(), expected[size_t(r)].code);
            // Amounts are compared in exact cents, not as text.
            QCOMPARE(rows.value(r, valor).value<Money>().cents(), expected[size_t(r)].cents);
        }
    }

    // ---------------------------------------------------------------- the fixture's PDF text

    void everyPageHasHeaderColumnHeaderAndNumber()
    {
        // 120 rows fill exactly 3 pages with this definition.
        QCOMPARE(m_doc.pageCount(), 3);
        QCOMPARE(m_pages.size(), m_doc.pageCount());
        for (int p = 0; p < m_pages.size(); ++p) {
            const QStringList lines = m_pages.at(p).split('\n');
            const int header = bandIndexOf(lines, "PREFEITURA DE SÃO TESTE");
            // The page header must come first on every page, carrying the fixed date and time.
            QVERIFY2(header >= 0, qPrintable(QString("page %1").arg(p + 1)));
            QVERIFY(lines.at(header).contains("31/12/2006"));
            QVERIFY(lines.at(header).contains("14:05:09"));
            const int columns = bandIndexOf(lines, "DESCRIÇÃO");
            QVERIFY(columns > header);
            QVERIFY(lines.at(columns).contains("CÓD."));
            QVERIFY(lines.at(columns).contains("VALOR"));
            // The page number must come after the column header, and "de 3" proves the total was
            // known when each page was written.
            const int number = bandIndexOf(lines, QString("Página %1 de 3").arg(p + 1));
            QVERIFY2(number > columns, qPrintable(m_pages.at(p)));
        }
    }

    void titleOnFirstPageOnly()
    {
        // The title must appear once, above the column header on page 1, and on no later page.
        QCOMPARE(m_pages.at(0).count("RELATÓRIO DE TESTE"), 1);
        const QStringList lines = m_pages.at(0).split('\n');
        QVERIFY(bandIndexOf(lines, "RELATÓRIO DE TESTE") < bandIndexOf(lines, "DESCRIÇÃO"));
        for (int p = 1; p < m_pages.size(); ++p)
            QVERIFY(!m_pages.at(p).contains("RELATÓRIO DE TESTE"));
    }

    // Walks every detail line on every page in order, matching each against the next expected
    // entry, so lost, repeated or reordered rows all fail.
    void rowsPrintInTheDataSetsOrderWithTheirFormats()
    {
        const std::vector<Entry> expected = expectedOrder();
        size_t next = 0;
        for (const QString &page : std::as_const(m_pages)) {
            for (const QString &line : page.split('\n')) {
                const auto m = kRowLine.match(line);
                if (!m.hasMatch())
                    continue;
                QVERIFY2(next < expected.size(), qPrintable(line));
                const Entry &e = expected[next++];
                QCOMPARE(m.captured(1).toInt(), e.code);
                QCOMPARE(m.captured(2), e.date.toString("dd/MM/yyyy"));
                // The quantity capture is empty when the entry has none.
                QCOMPARE(m.captured(3), e.quant ? QString::number(*e.quant) : QString());
                // Entry 50's text is cut, so it is checked separately in longTextIsCutToItsCell.
                if (e.text != kLongText)
                    QCOMPARE(m.captured(4), e.text); // accents intact
                QCOMPARE(m.captured(5), Money::fromCents(e.cents).toCurrencyText());
            }
        }
        QCOMPARE(next, expected.size());
        // No filtered-out row may leak into any page.
        QVERIFY(!m_pages.join('\n').contains("DESCARTE"));
    }

    // Entry 50 passes the filter (50 is not a multiple of 11); its printed description must be the
    // longest prefix of kLongText that fits the cell.
    void longTextIsCutToItsCell()
    {
        QString printed;
        for (const QString &page : std::as_const(m_pages))
            for (const QString &line : page.split('\n')) {
                const auto m = kRowLine.match(line);
                if (m.hasMatch() && m.captured(1) == "50")
                    printed = m.captured(4);
            }
        QVERIFY2(printed.size() >= 15, qPrintable(printed));
        QVERIFY(printed.size() < kLongText.size());
        QVERIFY(kLongText.startsWith(printed));
        // The cut is at the cell's edge: one more character would not fit.
        const ReportElement *cell = nullptr;
        // The builder creates one detail element per column; the one bound to DESCRICAO gives the
        // cell width and font used for printing.
        for (const ReportElement &e : m_def.findBand(BandType::Detail)->elements)
            if (e.column == "DESCRICAO")
                cell = &e;
        QVERIFY(cell);
        const QFont font = ReportLayout::font(cell->font, m_def.fontFamily);
        QVERIFY(ReportLayout::textWidthMm(printed.trimmed(), font) <= cell->rect.width());
        const QString oneMore = kLongText.left(printed.size() + 1);
        // Adding one more character must overflow the cell, which shows the cut is not shorter
        // than needed.
        QVERIFY(ReportLayout::textWidthMm(oneMore, font) > cell->rect.width());
    }

    // The summary must sit on the last page only, below its last detail line, and that line must
    // be the entry with the largest amount.
    void summaryFollowsTheLastRow()
    {
        const QStringList lines = m_pages.last().split('\n');
        const int total = bandIndexOf(lines, "TOTAL....");
        QVERIFY(total >= 0);
        QVERIFY(lines.at(total).contains("R$ 9.876.543,21"));
        int lastRow = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (kRowLine.match(lines.at(i)).hasMatch())
                lastRow = i;
        QVERIFY(lastRow >= 0);
        QVERIFY(total > lastRow);
        QCOMPARE(kRowLine.match(lines.at(lastRow)).captured(1).toInt(), expectedOrder().back().code);
        for (int p = 0; p + 1 < m_pages.size(); ++p)
            QVERIFY(!m_pages.at(p).contains("TOTAL...."));
    }

    // Every item on every page must lie inside the paper less its margins; the 1e-6 allowance
    // absorbs floating-point error.
    void pagesKeepInsideTheirMargins()
    {
        const QSizeF paper = m_def.paperSizeMm();
        const double bottom = paper.height() - m_def.marginsMm.bottom();
        const double right = paper.width() - m_def.marginsMm.right();
        for (int p = 0; p < m_doc.pageCount(); ++p)
            for (const ReportItem &it : m_doc.items(p)) {
                QVERIFY(it.rect.top() >= m_def.marginsMm.top() - 1e-6);
                QVERIFY(it.rect.bottom() <= bottom + 1e-6);
                QVERIFY(it.rect.left() >= m_def.marginsMm.left() - 1e-6);
                QVERIFY(it.rect.right() <= right + 1e-6);
            }
        // Pages are filled: the first page's last row leaves no room for another one.
        double lowest = 0;
        // Horizontal lines (zero height) at or beyond 280 mm from the top are left out when
        // finding the lowest one.
        for (const ReportItem &it : m_doc.items(0))
            if (it.kind == ReportItem::Line && it.rect.height() == 0 && it.rect.top() < 280)
                lowest = std::max(lowest, it.rect.top());
        const double footer = m_def.findBand(BandType::PageFooter)->heightMm;
        const double row = m_def.findBand(BandType::Detail)->heightMm;
        // If one more detail band fitted above the footer, the page would have been broken too
        // early.
        QVERIFY(lowest + row > bottom - footer);
    }

    // A short printout compared whole with its reference text.
    void shortPrintoutMatchesItsGoldenText()
    {
        // The rows give values as text, with ISO dates and point decimals, and the second row has
        // no quantity, so formatting and blank cells are checked on the printed output.
        PlainRowSource rows({{{"CDLANCAMENTO", "7"}, {"DATA", "2007-02-01"}, {"QUANT", "3"},
                              {"DESCRICAO", "AÇÚCAR CRISTAL"}, {"VALOR", "1234.56"}},
                             {{"CDLANCAMENTO", "8"}, {"DATA", "2007-02-02"},
                              {"DESCRICAO", "FEIJÃO"}, {"VALOR", "0.5"}},
                             {{"CDLANCAMENTO", "9"}, {"DATA", "2007-02-03"}, {"QUANT", "12"},
                              {"DESCRICAO", kLongText}, {"VALOR", "98765.4"}}});
        const ReportDocument doc = ReportLayout::run(fixtureDefinition(), rows, kNow);
        QVERIFY(ReportExport::writePdf(doc, path("short.pdf")).ok);
        QString error;
        const QStringList pages = pdfPages(path("short.pdf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList got;
        // Lines are trimmed, blank ones dropped, and runs of 2 or more spaces become " | ", so the
        // comparison checks cell order without depending on exact spacing.
        for (const QString &line : pages.join('\n').split('\n'))
            if (!line.trimmed().isEmpty())
                got.append(line.trimmed().replace(QRegularExpression("\\s{2,}"), " | "));
        QFile golden(QFINDTESTDATA("data/report/short_list.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList want = QString::fromUtf8(golden.readAll()).trimmed().split('\n');
        // On a mismatch the extracted text is printed in full, to compare with the golden file.
        if (got != want)
            qWarning().noquote() << "printed:\n" + got.join('\n');
        QCOMPARE(got, want);
    }

    void emptyReportStillPrintsHeaderTitleAndSummary()
    {
        // With no rows the layout still gives one page, with header, title, column header and
        // summary in that order.
        const ReportDocument doc = ReportLayout::run(fixtureDefinition(), PlainRowSource(), kNow);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(ReportExport::writePdf(doc, path("empty.pdf")).ok);
        QString error;
        const QStringList pages = pdfPages(path("empty.pdf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 1);
        const QStringList lines = pages.first().split('\n');
        const int header = bandIndexOf(lines, "PREFEITURA DE SÃO TESTE");
        const int title = bandIndexOf(lines, "RELATÓRIO DE TESTE");
        const int columns = bandIndexOf(lines, "DESCRIÇÃO");
        const int total = bandIndexOf(lines, "TOTAL....");
        QVERIFY(header >= 0);
        QVERIFY(title > header);
        QVERIFY(columns > title);
        QVERIFY(total > columns);
        QVERIFY(pages.first().contains("Página 1 de 1"));
    }

    // ---------------------------------------------------------------- layout rules

    void bandRepetitionAndVisibility_data()
    {
        // Each row sets whether the title and column header repeat on every page and whether the
        // summary is shown.
        QTest::addColumn<bool>("titleEveryPage");
        QTest::addColumn<bool>("columnsEveryPage");
        QTest::addColumn<bool>("summaryVisible");
        QTest::newRow("defaults") << false << true << true;
        QTest::newRow("title on every page") << true << true << true;
        QTest::newRow("column header on the first page only") << false << false << true;
        QTest::newRow("summary hidden") << false << true << false;
    }
    void bandRepetitionAndVisibility()
    {
        QFETCH(bool, titleEveryPage);
        QFETCH(bool, columnsEveryPage);
        QFETCH(bool, summaryVisible);
        ReportDefinition def = fixtureDefinition();
        def.band(BandType::Title).everyPage = titleEveryPage;
        def.band(BandType::ColumnHeader).everyPage = columnsEveryPage;
        def.band(BandType::Summary).visible = summaryVisible;
        PlainRowSource rows;
        // 150 short rows with only code and description force at least 3 pages.
        for (int i = 0; i < 150; ++i)
            rows.append({{"CDLANCAMENTO", QString::number(i)}, {"DESCRICAO", "X"}});
        const ReportDocument doc = ReportLayout::run(def, rows, kNow);
        QVERIFY(doc.pageCount() >= 3);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList t = doc.texts(p);
            // doc.texts matches whole text items, so each check needs an item with exactly that
            // text.
            QCOMPARE(t.contains("RELATÓRIO DE TESTE"), p == 0 || titleEveryPage);
            QCOMPARE(t.contains("DESCRIÇÃO"), p == 0 || columnsEveryPage);
            // When visible, the summary appears only on the last page.
            QCOMPARE(t.contains("TOTAL...."), summaryVisible && p == doc.pageCount() - 1);
            QVERIFY(t.contains("PREFEITURA DE SÃO TESTE"));
        }
        // Rows are neither lost nor repeated across the breaks.
        int printed = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const QString &s : doc.texts(p))
                printed += s == "X";
        QCOMPARE(printed, 150);
    }

    // Builds a bare definition with a 5 mm detail band holding a word-wrapped 30 mm field,
    // vertical rules and a bottom line that follows the band height.
    void stretchingBandGrowsWithWrappedText()
    {
        ReportDefinition def;
        ReportBand &detail = def.band(BandType::Detail);
        detail.heightMm = 5;
        detail.stretch = true;
        ReportElement &text = detail.add(
            ReportElement::field({1, 0, 30, 5}, "T", ValueFormat::AsIs, ReportFont::of(10)));
        text.wordWrap = true;
        // Places vertical rules at band x 0 and 32; the one at band x 0 lands at page x 10, which
        // the loop below picks out, one per row.
        detail.addRules({0, 32});
        // This line is placed at the band's bottom, so it must move down when the band grows.
        detail.add(ReportElement::hLine(0, 5, 32)).followBandHeight = true;
        PlainRowSource rows({{{"T", "UM"}}, {{"T", kLongText}}, {{"T", "FIM"}}});
        ReportDocument doc = ReportLayout::run(def, rows, kNow);
        QCOMPARE(doc.pageCount(), 1);

        QList<double> rulesTop, rulesBottom, underY;
        QStringList lines;
        for (const ReportItem &it : doc.items(0)) {
            // Vertical lines at page x 10 are the left rules; other zero-height lines are the
            // bottom lines; text items are collected in order.
            if (it.kind == ReportItem::Line && it.rect.width() == 0 && it.rect.left() == 10) {
                rulesTop.append(it.rect.top());
                rulesBottom.append(it.rect.bottom());
            } else if (it.kind == ReportItem::Line && it.rect.height() == 0) {
                underY.append(it.rect.top());
            } else if (it.kind == ReportItem::Text) {
                lines.append(it.text);
            }
        }
        QCOMPARE(rulesTop.size(), 3);
        // The wrapped row prints its whole text over several lines, and its rules and the
        // rule under it follow the grown band; the next row starts below it.
        QVERIFY(lines.size() >= 4);
        // Dropping the first and last rows' texts leaves the wrapped pieces of entry 50's row,
        // which must join back into the whole text with single spaces.
        QCOMPARE(lines.mid(1, lines.size() - 2).join(' '), kLongText);
        const double grown = rulesBottom[1] - rulesTop[1];
        // The grown band must be taller than 9 mm, more than one extra text line over its 5 mm.
        QVERIFY(grown > 5 + 4);
        QCOMPARE(underY[1], rulesBottom[1]);
        QCOMPARE(rulesTop[2], rulesBottom[1]);
        // The short first row keeps the plain 5 mm height.
        QCOMPARE(rulesBottom[0] - rulesTop[0], 5.0);

        // Without stretching the band keeps its height and the text keeps to its cell.
        detail.stretch = false;
        doc = ReportLayout::run(def, rows, kNow);
        int textItems = 0;
        for (const ReportItem &it : doc.items(0))
            textItems += it.kind == ReportItem::Text;
        // Without stretching, the three rows give exactly three text items: nothing wraps onto
        // extra lines.
        QCOMPARE(textItems, 3);
    }

    void imagesFitOrStretch_data()
    {
        // Each row gives the expected picture rect in page millimetres and a point that must stay
        // white.
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<int>("align");
        QTest::addColumn<QRectF>("placed");
        QTest::addColumn<QPointF>("uncovered"); // a point of the box the picture leaves white
        // A 200x100 picture in a 40x40 mm box at (10, 10) mm on the page.
        QTest::newRow("stretched") << false << int(Qt::AlignCenter) << QRectF(10, 10, 40, 40)
                                   << QPointF(55, 30);
        // A 2:1 picture fitted in a 40 mm square keeps a width of 40 mm and a height of 20 mm;
        // centring puts its top at 10 + (40 − 20) / 2 = 20.
        QTest::newRow("kept, centred") << true << int(Qt::AlignCenter) << QRectF(10, 20, 40, 20)
                                       << QPointF(30, 15);
        // Aligned to the top, the picture fills y 10 to 30, leaving (30, 45) white below it.
        QTest::newRow("kept, top") << true << int(Qt::AlignLeft | Qt::AlignTop)
                                   << QRectF(10, 10, 40, 20) << QPointF(30, 45);
    }
    void imagesFitOrStretch()
    {
        QFETCH(bool, keepAspect);
        QFETCH(int, align);
        QFETCH(QRectF, placed);
        QFETCH(QPointF, uncovered);
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ReportDefinition def;
        // The title band starts at page position (10, 10), where the expected rects begin.
        def.band(BandType::Title).heightMm = 40;
        def.band(BandType::Title).add(ReportElement::picture({0, 0, 40, 40}, picture, keepAspect,
                                                             Qt::Alignment(align)));
        const ReportDocument doc = ReportLayout::run(def, PlainRowSource(), kNow);
        // With no rows, the picture is the only item in the document.
        QCOMPARE(doc.items(0).size(), size_t(1));
        QCOMPARE(doc.items(0).front().rect, placed);
        // At 254 dpi a millimetre is 10 pixels, so a mm coordinate times 10 is the pixel.
        const QImage page = doc.renderPage(0, 254);
        const QRgb inside = page.pixel(qRound(placed.center().x() * 10),
                                       qRound(placed.center().y() * 10));
        // The centre must be red: a high red channel and a low green one.
        QVERIFY(qRed(inside) > 200 && qGreen(inside) < 60);
        QCOMPARE(grayAt(page, uncovered.x(), uncovered.y(), 10), 255);
    }

    // The fixture's first page painted: the column header's frame and the detail rules
    // stand where the definition puts them.
    void paintedPageHasFrameAndRulesInPlace()
    {
        // 254 / 25.4 = 10 pixels per millimetre.
        const double k = 10; // px per mm at 254 dpi
        const QImage img = m_doc.renderPage(0, 254);
        // 2100 pixels is the 210 mm page width, so page 1 is the expected portrait size.
        QCOMPARE(img.width(), 2100);
        const double left = m_def.marginsMm.left();
        // On page 1 the column header starts below the top margin, the page header and the title.
        const double top = m_def.marginsMm.top() + m_def.findBand(BandType::PageHeader)->heightMm +
                           m_def.findBand(BandType::Title)->heightMm;
        const double bottom = top + m_def.findBand(BandType::ColumnHeader)->heightMm;
        const double middle = (top + bottom) / 2;
        // The frame: left edge and top edge dark, grey fill inside, white outside.
        QVERIFY(darkNear(img, left, middle, k));
        QVERIFY(darkNear(img, left + 60, top, k));
        QVERIFY(darkNear(img, left + 60, bottom, k));
        QCOMPARE(grayAt(img, left - 1, middle, k), 255);
        QCOMPARE(grayAt(img, left + 60, top - 1, k), 255);
        // Sampled 1.2 mm and 0.8 mm inside the corner, clear of the border; the value must be
        // light grey, neither white nor dark.
        const int fill = grayAt(img, left + 1.2, top + 0.8, k);
        QVERIFY2(fill > 200 && fill < 245, qPrintable(QString::number(fill)));
        // The first detail row: the rule between code and date, and the rule under the row.
        const double row = m_def.findBand(BandType::Detail)->heightMm;
        // The code column is 12 mm wide, so its right edge rule stands 12 mm from the left margin.
        const double ruleX = left + 12;
        QVERIFY(darkNear(img, ruleX, bottom + 0.4, k));
        // Points 0.4 mm (4 px) to either side must be white, so the rule is thin and exactly
        // there.
        QCOMPARE(grayAt(img, ruleX - 0.4, bottom + 0.4, k), 255);
        QCOMPARE(grayAt(img, ruleX + 0.4, bottom + 0.4, k), 255);
        // The line under the first row sits one detail-band height below the column header.
        QVERIFY(darkNear(img, left + 2, bottom + row, k));
        QCOMPARE(grayAt(img, left + 2, bottom + row - 0.4, k), 255);
        // No rule where the quantity joins its description.
        QCOMPARE(grayAt(img, left + 12 + 18 + 8, bottom + 0.4, k), 255);
    }

    // ---------------------------------------------------------------- output

    void landscapePaperReachesThePdf()
    {
        // Landscape must reach the PDF as 297 x 210 mm, which is 842 x 595 points at 72 points per
        // inch.
        ReportDefinition def = fixtureDefinition();
        def.orientation = QPageLayout::Landscape;
        const ReportDocument doc = ReportLayout::run(def, PlainRowSource(), kNow);
        QCOMPARE(doc.paperSizeMm(), QSizeF(297, 210));
        QVERIFY(ReportExport::writePdf(doc, path("wide.pdf")).ok);
        QString error;
        const QString size = pdfPageSize(path("wide.pdf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // pdfPageSize returns the size as "width x height" in points.
        const QStringList wh = size.split(" x ");
        QCOMPARE(wh.size(), 2);
        QCOMPARE(qRound(wh[0].toDouble()), 842);
        QCOMPARE(qRound(wh[1].toDouble()), 595);
    }

    void pdfToAnUnwritablePlaceFails()
    {
        // The directory does not exist; the failure's error text must name the file.
        const ReportResult r = ReportExport::writePdf(m_doc, path("no/such/dir/x.pdf"));
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains("x.pdf"));
    }

    void previewHandsTheDocumentToTheInterceptor()
    {
        int pages = 0;
        QStringList first;
        // The interceptor receives the document that preview is given; the captured page count and
        // first-page texts show it is the fixture.
        ReportPreviewDialog::setInterceptor([&](const ReportDocument &doc) {
            pages = doc.pageCount();
            first = doc.texts(0);
        });
        ReportPreviewDialog::preview(m_doc);
        QCOMPARE(pages, 3);
        QVERIFY(first.contains("RELATÓRIO DE TESTE"));
    }

    void previewDialogNavigatesSavesAndPrints()
    {
        // Pages are numbered from 1; actions are looked up by name and triggered as a user would.
        ReportPreviewDialog dlg(m_doc);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTRY_COMPARE(dlg.pageCount(), 3);
        QCOMPARE(dlg.currentPage(), 1);
        dlg.action("proxima")->trigger();
        QTRY_COMPARE(dlg.currentPage(), 2);
        dlg.action("ultima")->trigger();
        QTRY_COMPARE(dlg.currentPage(), 3);
        dlg.action("primeira")->trigger();
        QTRY_COMPARE(dlg.currentPage(), 1);
        const qreal zoom = dlg.previewWidget()->zoomFactor();
        dlg.action("aumentar")->trigger();
        QVERIFY(dlg.previewWidget()->zoomFactor() > zoom);

        // "Salvar PDF": the chosen name gets its extension.
        QString suggested;
        // The chooser is offered the title plus ".pdf" and returns a name without an extension;
        // the dialog must add ".pdf", so the file appears as salvo.pdf.
        ReportPreviewDialog::setSavePathChooser([&](QWidget *, const QString &s) {
            suggested = s;
            return path("salvo");
        });
        dlg.action("salvarPdf")->trigger();
        QCOMPARE(suggested, QString("RELATÓRIO DE TESTE.pdf"));
        QString error;
        QStringList pages = pdfPages(path("salvo.pdf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 3);

        // A refused file is told in an error box.
        {
            // ScriptedMessages records the message boxes shown while it exists, so the test can
            // count them and read their kind.
            ScriptedMessages msgs;
            ReportPreviewDialog::setSavePathChooser(
                [&](QWidget *, const QString &) { return path("nada/x.pdf"); });
            QVERIFY(!dlg.savePdf());
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.shown().first().kind, Msg::Kind::Error);
        }
        // Giving up the file choice writes nothing and says nothing.
        {
            ScriptedMessages msgs;
            // An empty path counts as giving up: savePdf returns false and shows nothing.
            ReportPreviewDialog::setSavePathChooser([](QWidget *, const QString &) { return QString(); });
            QVERIFY(!dlg.savePdf());
            QCOMPARE(msgs.count(), 0);
        }

        // "Imprimir" prints the pages the printer asks for.
        ReportPreviewDialog::setPrinterChooser([&](QPrinter &printer, QWidget *) {
            // The chooser sends printing to a PDF file and asks for pages 2 to 3, so the result
            // must have 2 pages starting at "Página 2 de 3".
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path("impresso.pdf"));
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        });
        dlg.action("imprimir")->trigger();
        pages = pdfPages(path("impresso.pdf"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.first().contains("Página 2 de 3"));

        // Closing through the action must hide the dialog.
        dlg.action("fechar")->trigger();
        QVERIFY(!dlg.isVisible());
    }
};

QTEST_MAIN(TestReport)
#include "tst_platform_report.moc"
