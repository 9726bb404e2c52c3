/*
 * Tests the header that CabecalhoLista::adicionar puts on list reports. lista() builds a
 * two-column list definition with a summary and then adds the header, rows() supplies synthetic
 * data, and textItem() finds a laid-out text by its exact string. Layout always runs with the
 * fixed kNow, so the date and time strings are predictable. The tests check where the header items
 * sit for two margin sets, that the header repeats on every page of an exported PDF, and that
 * adding a header twice leaves only the second.
 */
#include "platform/report/ListReportBuilder.h"
#include "platform/report/PlainRowSource.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "reports/CabecalhoLista.h"
#include "support/PdfText.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed clock, so the header must show "05/03/2007" and "09:07:03", with zero-padded day, month,
// hour and minute.
const QDateTime kNow(QDate(2007, 3, 5), QTime(9, 7, 3));
const QString kNome = QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO");

// The header is added to the already built definition; calling adicionar again on the result is
// covered by headerReplacesAnEarlierOne.
ReportDefinition lista(const QString &nome, const QMarginsF &margins)
{
    ReportDefinition def = ListReportBuilder(QStringLiteral("RELATÓRIO DE LANÇAMENTOS"))
                               .margins(margins)
                               .column(QStringLiteral("DATA"), QStringLiteral("DATA"), 20)
                               .column(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 80)
                               .summary(QStringLiteral("TOTAL...."), QStringLiteral("10,00"))
                               .build();
    CabecalhoLista::adicionar(def, nome);
    return def;
}

// Each row fills both column keys used by lista(), and the descriptions are numbered so that the
// rows differ.
PlainRowSource rows(int n)
{
    PlainRowSource r;
    for (int i = 0; i < n; ++i)
        r.append({{"DATA", "01/02/2007"}, {"DESCRICAO", QString("LINHA %1").arg(i)}});
    return r;
}

// Returns the first Text item on the page whose text matches exactly, or null when none does.
const ReportItem *textItem(const ReportDocument &doc, int page, const QString &text)
{
    for (const ReportItem &it : doc.items(page))
        if (it.kind == ReportItem::Text && it.text == text)
            return &it;
    return nullptr;
}

} // namespace

class TestReportHeader : public QObject
{
    Q_OBJECT

private slots:
    // Both margin sets of the list printouts: the header spans the printable width.
    void headerStandsWhereItBelongs_data()
    {
        // QMarginsF takes left, top, right, bottom, so only the left margin differs between the
        // rows.
        QTest::addColumn<QMarginsF>("margins");
        QTest::newRow("entry lists") << QMarginsF(10, 10, 5, 10);
        QTest::newRow("supplier lists") << QMarginsF(2, 10, 5, 10);
    }
    void headerStandsWhereItBelongs()
    {
        QFETCH(QMarginsF, margins);
        const ReportDefinition def = lista(kNome, margins);
        const ReportDocument doc = ReportLayout::run(def, rows(3), kNow);
        const double left = margins.left();
        // The page is taken as 210 mm wide. For entry lists that gives left 10, right 205 and
        // middle 107.5; for supplier lists it gives 2, 205 and 103.5.
        const double right = 210 - margins.right();
        const double middle = (left + right) / 2;

        const ReportItem *data = textItem(doc, 0, "Data");
        const ReportItem *date = textItem(doc, 0, "05/03/2007");
        const ReportItem *hora = textItem(doc, 0, "Hora");
        const ReportItem *time = textItem(doc, 0, "09:07:03");
        const ReportItem *caption = textItem(doc, 0, "Quantera - Tarvo");
        const ReportItem *nome = textItem(doc, 0, kNome);
        QVERIFY(data && date && hora && time && caption && nome);

        // "Data" and the date at the left, in that order; "Hora" and the time at the right.
        QCOMPARE(data->origin.x(), left);
        QVERIFY(date->origin.x() > data->origin.x());
        // The date must follow "Data" closely, within 15 mm of the left margin.
        QVERIFY(date->origin.x() < left + 15);
        // For entry lists, "Hora" must start past 157.5 mm, well into the right half.
        QVERIFY(hora->origin.x() > middle + 50);
        QVERIFY(time->origin.x() > hora->origin.x());
    QVERIFY(time->origin.x() - hora->origin.x() < 12);
        const QFont timeFont = doc.font(time->font);
        // The time is right-aligned: its end must meet the printable right edge within 0.01 mm.
        QVERIFY(qAbs(time->origin.x() + ReportLayout::textWidthMm(time->text, timeFont) - right) <
                0.01);
        // The system's line left of the middle, in 11 points.
        const QFont captionFont = doc.font(caption->font);
        QCOMPARE(captionFont.pointSizeF(), 11.0);
        QVERIFY(caption->origin.x() + ReportLayout::textWidthMm(caption->text, captionFont) <
                middle);
        // The caption must start at least 20 mm after the date, clear of the left group.
        QVERIFY(caption->origin.x() > date->origin.x() + 20);
        // The municipality centred, larger, below the first line.
        const QFont nomeFont = doc.font(nome->font);
        QCOMPARE(nomeFont.pointSizeF(), 14.0);
        const double nomeMiddle =
            nome->origin.x() + ReportLayout::textWidthMm(nome->text, nomeFont) / 2;
        // The name is centred when its start plus half its width lands on the middle of the
        // printable width.
        QVERIFY2(qAbs(nomeMiddle - middle) < 0.01, qPrintable(QString::number(nomeMiddle)));
        QVERIFY(nome->origin.y() > caption->origin.y());
        // Nothing of the header reaches into the title below it.
        const ReportItem *title = textItem(doc, 0, "RELATÓRIO DE LANÇAMENTOS");
        QVERIFY(title);
        // The title may not start above the top margin plus the header height; the 1e-6 absorbs
        // floating-point rounding.
        QVERIFY(title->rect.top() >= margins.top() + CabecalhoLista::alturaMm - 1e-6);
    }

    void headerOnEveryPageOfThePdf()
    {
        QTemporaryDir dir;
        const ReportDefinition def = lista(kNome, QMarginsF(10, 10, 5, 10));
        // 130 rows are enough to force at least three pages, so the repetition is tested on more
        // than one page break.
        const ReportDocument doc = ReportLayout::run(def, rows(130), kNow);
        QVERIFY(doc.pageCount() >= 3);
        const QString pdf = dir.filePath("lista.pdf");
        const ReportResult r = ReportExport::writePdf(doc, pdf);
        QVERIFY2(r.ok, qPrintable(r.error));
        QString error;
        // pdfPages returns one text string per page and fills error on failure.
        const QStringList pages = pdfPages(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), doc.pageCount());
        // The first extracted line must hold the whole first header line in order, separated only
        // by whitespace.
        const QRegularExpression firstLine(
            "^\\s*Data\\s+05/03/2007\\s+Quantera - Tarvo\\s+Hora\\s+09:07:03\\s*$");
        for (const QString &page : pages) {
            const QStringList lines = page.split('\n', Qt::SkipEmptyParts);
            QVERIFY2(lines.size() > 2, qPrintable(page));
            QVERIFY2(firstLine.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
            // The second line must be the name alone, ignoring surrounding whitespace.
            QCOMPARE(lines.at(1).trimmed(), kNome);
        }
    }

    void headerReplacesAnEarlierOne()
    {
        ReportDefinition def = lista(QStringLiteral("PRIMEIRA"), QMarginsF(10, 10, 5, 10));
        // A second call must replace the header, not stack a new one beneath the first.
        CabecalhoLista::adicionar(def, QStringLiteral("SEGUNDA"));
        const ReportDocument doc = ReportLayout::run(def, rows(1), kNow);
        const QStringList texts = doc.texts(0);
        QVERIFY(texts.contains("SEGUNDA"));
        QVERIFY(!texts.contains("PRIMEIRA"));
        // Counting the caption catches a duplicated header even when its name line was replaced.
        QCOMPARE(texts.count("Quantera - Tarvo"), 1);
    }
};

QTEST_MAIN(TestReportHeader)
#include "tst_report_header.moc"
