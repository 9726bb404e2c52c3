/*
 * Tests the filter text a ClientDataSet applies to its rows. A seeded test database holds five
 * LANCAMENTO rows with chosen nulls, plus a lookup field NOMEFORN that takes supplier names from a
 * second data set. Each filter is applied with setFilter and setFiltered, and the codes left
 * visible are compared with the expected list. FilterExpression::compile must refuse malformed
 * text with a TarvoError that names the field at fault. A generated in-memory table of 20000 rows
 * is filtered as well and checked against a list worked out in plain C++.
 */
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/FilterExpression.h"
#include "support/FakeDb.h"
#include "support/SeedHelpers.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {

// Rows made up in memory, for volumes a real database would take too long to fill.
QString nameOf(int i) { return i % 3 == 0 ? QStringLiteral("ABC %1").arg(i) : QStringLiteral("XYZ"); }
// i*37 mod 100000 spreads amounts over 0..99999 cents, so VALOR falls on both sides of a bound
// such as 500,00; for example i=3 gives 111 cents.
qint64 centsOf(int i) { return (i * 37) % 100000; }
// Cycles through 730 days from 1 January 2006, so the dates fall on both sides of 1 June 2006.
QDate dateOf(int i) { return QDate(2006, 1, 1).addDays(i % 730); }

// Builds a four-column table. The callback fills row i with CODIGO = i, so the codes a filter
// leaves are the row numbers themselves.
GeneratedDb generated(int rows)
{
    return GeneratedDb({{QStringLiteral("CODIGO"), FieldType::Integer, 0, true},
                        {QStringLiteral("NOME"), FieldType::String, 50},
                        {QStringLiteral("VALOR"), FieldType::Money, 0},
                        {QStringLiteral("DATA"), FieldType::Date, 0}},
                       rows, [](int i, QVariant *v) {
                           v[0] = qlonglong(i);
                           v[1] = nameOf(i);
                           v[2] = QVariant::fromValue(Money::fromCents(centsOf(i)));
                           v[3] = dateOf(i);
                       });
}

} // namespace

class TestFilter : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<ClientDataSet> fornecedores;
    std::unique_ptr<ClientDataSet> lancamentos;

    // forEachRow hands over the physical index of each row the filter keeps, in the data set's
    // order, and CDLANCAMENTO is read at that index.
    QList<int> visibleCodes() const
    {
        QList<int> codes;
        const int k = lancamentos->fieldIndex("CDLANCAMENTO");
        lancamentos->forEachRow([&](int phys) { codes << int(lancamentos->valueAt(phys, k).toLongLong()); });
        return codes;
    }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        Seed::setores(t->db(), {{1, "SAUDE"}});
        // D'AVILA puts a quote into a lookup name, and supplier 12 tests the integer comparisons.
        Seed::fornecedores(t->db(), {{1, "ABC LTDA", 1}, {2, "ABRIL", 1}, {3, "D'AVILA", 1}, {12, "ZETA", 1}});
        // The gaps are deliberate: row 3 has no QUANT, row 4 has no EMPENHADO and is the only row
        // with OBS, and row 5 has no supplier, date or value. Many expected lists below follow
        // from these nulls.
        t->execScript(
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO, QUANT)"
            " VALUES (1, 1, 1, 'PAPEL A4', '2006-12-31', 12.50, 'S', 10);"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO, QUANT)"
            " VALUES (2, 1, 2, 'CANETA', '2007-01-15', 12.05, 'N', 5);"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO)"
            " VALUES (3, 1, 3, 'D''AGUA MINERAL', '2006-12-30', 1234.56, 'S');"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, QUANT, OBS)"
            " VALUES (4, 1, 12, 'PAPEL CARTAO', '2008-02-29', -3.00, 12, 'X');"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DESCRICAO, EMPENHADO, QUANT)"
            " VALUES (5, 1, 'CLIPS', 'N', 1)");
        // The suppliers are opened first, because lancamentos takes a raw pointer to them for its
        // lookup field.
        fornecedores = std::make_unique<ClientDataSet>();
        fornecedores->setDb(&t->db());
        fornecedores->setCommandText("SELECT * FROM FORNECEDOR");
        fornecedores->open();
        lancamentos = std::make_unique<ClientDataSet>();
        lancamentos->setDb(&t->db());
        lancamentos->setCommandText("SELECT * FROM LANCAMENTO ORDER BY CDLANCAMENTO");
        // NOMEFORN matches CDFORNECEDOR against the suppliers' CDFORNECEDOR and shows their NOME;
        // row 5 has no supplier and so has no name.
        lancamentos->addLookupField("NOMEFORN", "CDFORNECEDOR", fornecedores.get(), "CDFORNECEDOR", "NOME",
                                    FieldType::String, 50);
        lancamentos->open();
    }
    void cleanup()
    {
        // Reset order: first the data set holding the lookup pointer, then its source, then the
        // database they both use.
        lancamentos.reset();
        fornecedores.reset();
        t.reset();
    }

    void keepsMatchingRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("codes");
        using L = QList<int>;
        QTest::newRow("like prefix") << "( DESCRICAO like 'PAPEL%' )" << L{1, 4};
        // The prefix is given in lower case and the descriptions are upper case, so nothing
        // matches.
        QTest::newRow("like is case-sensitive") << "( DESCRICAO like 'papel%' )" << L{};
        QTest::newRow("keywords and names in any case") << "( descricao LIKE 'PAPEL%' AND Quant > 10 )" << L{4};
        // '_' stands for exactly one character: PAPEL, CANETA and PAPEL CARTAO have A second,
        // while D'AGUA has a quote there.
        QTest::newRow("like single character") << "( DESCRICAO like '_A%' )" << L{1, 2, 4};
        QTest::newRow("like inside") << "( DESCRICAO like '%TA%' )" << L{2, 4};
        QTest::newRow("like without wildcard is equality") << "( DESCRICAO like 'CANETA' )" << L{2};
        QTest::newRow("not like") << "( DESCRICAO not like 'PAPEL%' )" << L{2, 3, 5};
        QTest::newRow("text equal") << "( DESCRICAO = 'CANETA' )" << L{2};
        QTest::newRow("doubled quote equal") << "( DESCRICAO = 'D''AGUA MINERAL' )" << L{3};
        QTest::newRow("doubled quote like") << "( DESCRICAO like 'D''A%' )" << L{3};
        QTest::newRow("integer as searched") << "( CDFORNECEDOR =  12 )" << L{4};
        QTest::newRow("integer range") << "( CDFORNECEDOR >= 2 and CDFORNECEDOR < 12 )" << L{2, 3};
        QTest::newRow("integer as quoted text") << "( CDLANCAMENTO = '3' )" << L{3};
        // The value is written with a decimal comma, and no integer QUANT can equal 10.5.
        QTest::newRow("integer never equals a fraction") << "( QUANT = 10,5 )" << L{};
        QTest::newRow("money decimal comma") << "( VALOR =  12,50 )" << L{1};
        // Money compares by value, so 12,5 equals the stored 12.50.
        QTest::newRow("money one decimal") << "( VALOR = 12,5 )" << L{1};
        QTest::newRow("money decimal point") << "( VALOR = 12.05 )" << L{2};
        QTest::newRow("money greater") << "( VALOR > 12,05 )" << L{1, 3};
        QTest::newRow("money negative") << "( VALOR =  -3,00 )" << L{4};
        QTest::newRow("money below zero") << "( VALOR < 0 )" << L{4};
        // Row 1 is equal, and row 5's null VALOR fails <> as well.
        QTest::newRow("money not equal skips null") << "( VALOR <> 12,5 )" << L{2, 3, 4};
        QTest::newRow("date as searched") << "( DATA =  '31/12/2006' )" << L{1};
        // Dates are given as day/month/year. Row 4 falls in 2008 and row 5 has no date.
        QTest::newRow("date before, null excluded") << "( DATA < '01/01/2007' )" << L{1, 3};
        QTest::newRow("date on or after") << "( DATA >= '29/02/2008' )" << L{4};
        QTest::newRow("flag") << "( EMPENHADO =  'S' )" << L{1, 3};
        // Row 4's null EMPENHADO is not kept by <>.
        QTest::newRow("flag not equal skips null") << "( EMPENHADO <> 'S' )" << L{2, 5};
        QTest::newRow("is null") << "( EMPENHADO is null )" << L{4};
        QTest::newRow("is not null") << "( OBS IS NOT NULL )" << L{4};
        // Unlike <> above, not also keeps row 4, whose EMPENHADO is null.
        QTest::newRow("not") << "not ( EMPENHADO = 'S' )" << L{2, 4, 5};
        QTest::newRow("or") << "( EMPENHADO = 'S' ) or ( CDFORNECEDOR = 12 )" << L{1, 3, 4};
        QTest::newRow("parentheses") << "( EMPENHADO = 'N' or EMPENHADO = 'S' ) and ( QUANT > 4 )" << L{1, 2};
        // Read as N or (S and QUANT > 4): rows 2 and 5 are N, row 1 is S with 10, and row 3 is S
        // with no QUANT.
        QTest::newRow("and binds tighter than or") << "EMPENHADO = 'N' or EMPENHADO = 'S' and QUANT > 4" << L{1, 2, 5};
        QTest::newRow("literal first") << "( 12 = CDFORNECEDOR )" << L{4};
        // 3 < CDFORNECEDOR means CDFORNECEDOR > 3, which only supplier 12 meets.
        QTest::newRow("literal first flips order") << "( 3 < CDFORNECEDOR )" << L{4};
        QTest::newRow("two conditions as combined by the search")
            << "( DESCRICAO like 'PAPEL%' ) and ( VALOR =  -3,00 )" << L{4};
        // On the lookup field = matches a prefix: 'AB' catches both ABC LTDA and ABRIL.
        QTest::newRow("lookup equal is prefix") << "( NOMEFORN = 'AB' )" << L{1, 2};
        // Row 5 has no lookup name and is left out here, just as in the prefix match.
        QTest::newRow("lookup not equal") << "( NOMEFORN <> 'AB' )" << L{3, 4};
        QTest::newRow("lookup prefix with quote") << "( NOMEFORN = 'D''A' )" << L{3};
        QTest::newRow("lookup like") << "( NOMEFORN like '%VILA' )" << L{3};
        // Blank text applies no condition.
        QTest::newRow("empty text keeps everything") << "  " << L{1, 2, 3, 4, 5};
    }
    void keepsMatchingRows()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, codes);
        lancamentos->setFilter(filter);
        // The filter text only takes effect when filtering is switched on.
        lancamentos->setFiltered(true);
        QCOMPARE(visibleCodes(), codes);
        QCOMPARE(lancamentos->recordCount(), codes.size());
    }

    void switchingFilterOffShowsAll()
    {
        lancamentos->setFilter("( VALOR =  12,50 )");
        lancamentos->setFiltered(true);
        QCOMPARE(lancamentos->recordCount(), 1);
        lancamentos->setFiltered(false);
        // Switching off brings back every row in query order, not only the count.
        QCOMPARE(visibleCodes(), (QList<int>{1, 2, 3, 4, 5}));
    }

    void refusesBadText_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unknown field") << "( NADA = 1 )" << "NADA";
        // An empty mention is contained in any text, so rows like this one only require a
        // non-empty message.
        QTest::newRow("unclosed parenthesis") << "( DESCRICAO = 'ABC' " << "";
        QTest::newRow("unclosed text") << "( DESCRICAO like 'ABC )" << "";
        QTest::newRow("missing value") << "( DESCRICAO = )" << "";
        QTest::newRow("missing operator") << "( DESCRICAO 'ABC' )" << "";
        QTest::newRow("trailing words") << "( CDFORNECEDOR = 1 ) CDSETOR" << "";
        QTest::newRow("unquoted text") << "( DESCRICAO like ABC% )" << "";
        // Rows that name a field require the message to mention it, so the user can see which
        // condition failed.
        QTest::newRow("not a date") << "( DATA = 'ABC' )" << "DATA";
        QTest::newRow("no such day") << "( DATA = '31/02/2006' )" << "DATA";
        QTest::newRow("number against date") << "( DATA = 12 )" << "DATA";
        QTest::newRow("text against money") << "( VALOR = 'X' )" << "VALOR";
        QTest::newRow("number against text") << "( DESCRICAO = 12 )" << "DESCRICAO";
        QTest::newRow("like against a number") << "( DESCRICAO like 12 )" << "";
        QTest::newRow("stray character") << "( CDFORNECEDOR = 1 ) ; drop" << "";
    }
    void refusesBadText()
    {
        QFETCH(QString, filter);
        QFETCH(QString, mentions);
        try {
            FilterExpression::compile(filter, *lancamentos);
            QFAIL("the filter was accepted");
        } catch (const TarvoError &e) {
            QVERIFY(!e.message().isEmpty());
            // The message goes into the failure output, so a mismatch shows the actual text.
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
        }
    }

    void badFilterOnDataSetRaises()
    {
        // NOME is a field of FORNECEDOR, not of LANCAMENTO, whose lookup field is NOMEFORN, so
        // switching the filter on throws.
        lancamentos->setFilter("( NOME like 'ABC%' )");
        QVERIFY_THROWS_EXCEPTION(TarvoError, lancamentos->setFiltered(true));
    }

    // Many rows, so that every condition meets nulls of no kind but text, money and date
    // values on both sides of its bound; how fast is measured by tools/bench_dataset.
    void filtersGeneratedRows()
    {
        const int rows = 20000;
        // CODIGO equals the row number, so the expected codes below are plain loop indices.
        GeneratedDb db = generated(rows);
        ClientDataSet ds;
        ds.setDb(&db);
        ds.setCommandText("SELECT * FROM GERADO");
        ds.open();
        QCOMPARE(ds.recordCount(), rows);
        const QDate from(2006, 6, 1);
        QList<int> expected;
        for (int i = 0; i < rows; ++i)
            if (nameOf(i).startsWith("ABC") && centsOf(i) >= 50000 && dateOf(i) >= from)
                expected << i;
        // Requires the expected list to be non-empty and below a third of the rows, since nameOf
        // alone keeps every third row, so the VALOR and DATA conditions must actually remove rows.
        QVERIFY(!expected.isEmpty() && expected.size() < rows / 3);

        // 500,00 is 50000 cents, the same bound used when building the expected list.
        ds.setFilter("( NOME like 'ABC%' ) and ( VALOR >=  500,00 ) and ( DATA >= '01/06/2006' )");
        ds.setFiltered(true);
        QList<int> codes;
        const int k = ds.fieldIndex("CODIGO");
        ds.forEachRow([&](int phys) { codes << int(ds.valueAt(phys, k).toLongLong()); });
        // The comparison is ordered: the kept rows must come in physical order.
        QCOMPARE(codes, expected);
    }
};

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_platform_filter.moc"
