/*
 * Tests the Biblioteca filter, sort, navigation, update and formatting helpers, and the search
 * dialog TFrmDigitaBusca. init gives each test a fresh TestDb. It also swaps the dialog's static
 * runner for a lambda that records each title asked and returns the next scripted answer, so
 * tituloClick runs without a modal loop. openEntries seeds suppliers and entries, then builds a
 * supplier dataset, an entry dataset with one lookup and one calculated field, a grid whose column
 * titles mark searchable columns, and a caption label. cleanup clears the hook and frees these
 * objects in reverse order. Dialog tests drive the real widget with key clicks and read the shared
 * gValorBusca.
 */
#include "data/UDigitaBusca.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Biblioteca;

class TestBiblioteca : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Source of the NOMEFORN lookup. ds is given a raw pointer to it, so it is opened before ds
    // and reset after ds in cleanup.
    std::unique_ptr<ClientDataSet> fornecedores;
    std::unique_ptr<ClientDataSet> ds;
    // The grid holds a raw pointer to ds, which is why cleanup resets the grid before ds.
    std::unique_ptr<DbGrid> grid;
    // Receives the filter caption written by aplicaFiltro and tituloClick.
    std::unique_ptr<QLabel> painel;
    // What the search dialog was asked for, and what it answers next.
    QStringList asked;
    // The runner pops these from the front. When the list is empty it returns an empty QString,
    // which the tests use as a cancelled dialog.
    QStringList answers;

    // Lists CDLANCAMENTO in the order forEachRow visits rows, so the result reflects both the
    // active filter and the active sort. For example, sorting by DESCRICAO gives {3, 4, 2, 1}:
    // AGUA, BORRACHA, CANETA, PAPEL.
    QList<int> visibleCodes() const
    {
        QList<int> codes;
        const int k = ds->fieldIndex("CDLANCAMENTO");
        ds->forEachRow([&](int phys) { codes << int(ds->valueAt(phys, k).toLongLong()); });
        return codes;
    }

    // Seeds four suppliers and four entries chosen for edge cases: a negative value, a leap day, a
    // name with a quote, and supplier 12 beside supplier 1. Entry 1 points to ZETA, entry 2 to ABC
    // LTDA, entry 3 to D'AVILA and entry 4 to ABRIL, so the prefix AB matches entries 2 and 4.
    void openEntries()
    {
        // 'D''AVILA' is SQL quoting for the stored name D'AVILA.
        t->execScript(
            "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'ABC LTDA', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'ABRIL', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (3, 'D''AVILA', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (12, 'ZETA', 1);"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO)"
            " VALUES (1, 1, 12, 'PAPEL', '2006-12-31', 12.50, 'S');"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO)"
            " VALUES (2, 1, 1, 'CANETA', '2007-01-15', 12.05, 'N');"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO)"
            " VALUES (3, 1, 3, 'AGUA', '2006-12-30', 1234.56, 'S');"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DESCRICAO, DATA, VALOR, EMPENHADO)"
            " VALUES (4, 1, 2, 'BORRACHA', '2008-02-29', -3.00, 'N')");
        fornecedores = std::make_unique<ClientDataSet>();
        fornecedores->setDb(&t->db());
        fornecedores->setCommandText("SELECT * FROM FORNECEDOR");
        fornecedores->open();
        // The JOIN supplies NOME as a real column. ORDER BY makes the unsorted order 1, 2, 3, 4,
        // which several tests expect.
        ds = std::make_unique<ClientDataSet>();
        ds->setDb(&t->db());
        ds->setCommandText("SELECT L.*, F.NOME FROM LANCAMENTO L"
                           " LEFT JOIN FORNECEDOR F ON F.CDFORNECEDOR = L.CDFORNECEDOR ORDER BY L.CDLANCAMENTO");
        // NOMEFORN is looked up by matching CDFORNECEDOR in fornecedores and returning its NOME.
        // It is not a column of the query, and the tests expect such columns to be refused for
        // sorting.
        ds->addLookupField("NOMEFORN", "CDFORNECEDOR", fornecedores.get(), "CDFORNECEDOR", "NOME",
                           FieldType::String, 50);
        // DOBRO is VALOR added to itself as Money, and an invalid VALOR gives an invalid QVariant.
        // Entry 1 has 12.50, so its DOBRO is 25,00, which the "calculated" row filters on.
        ds->addCalculatedField("DOBRO", FieldType::Money, 0, [](const ClientDataSet &d, int phys) {
            const QVariant v = d.valueAt(phys, d.fieldIndex("VALOR"));
            return v.isValid() ? QVariant::fromValue(v.value<Money>() + v.value<Money>()) : QVariant();
        });
        ds->open();
        grid = std::make_unique<DbGrid>();
        grid->setDataSet(ds.get());
        // Each entry is tab-separated: field, width, title, flag. Titles ending in " *" are the
        // searchable ones: CDLANCAMENTO lacks the star and is refused. The dialog is asked with
        // the title minus the star, e.g. "FORNECEDOR ", and the caption uses the same title.
        grid->setColumnList({"CDLANCAMENTO\t5\tCÓDIGO\tF", "NOME\t50\tFORNECEDOR *\tF",
                             "CDFORNECEDOR\t5\tCOD. FORN. *\tF", "DESCRICAO\t40\tDESCRIÇÃO *\tF",
                             "VALOR\t10\tVALOR *\tF", "DATA\t10\tDATA *\tF", "EMPENHADO\t2\tEMP. *\tF",
                             "NOMEFORN\t30\tNOME FORN. *\tF", "DOBRO\t10\tDOBRO *\tF"});
        painel = std::make_unique<QLabel>();
    }

    // Types into the real dialog, without a modal loop, and answers what it returned.
    static QString typeIntoDialog(const QString &title, FieldType type, int size, const QString &keys)
    {
        // The dialog is only shown, not run with exec, so the keys are processed at once and the
        // answer is read back from gValorBusca.
        TFrmDigitaBusca dlg;
        // prepara empties gValorBusca and picks one editor from the field type and size;
        // dialogEditorByType checks both.
        dlg.prepara(title, type, size);
        dlg.show();
        QTest::keyClicks(dlg.editorVisivel(), keys);
        QTest::keyClick(dlg.editorVisivel(), Qt::Key_Return);
        // Holds what Return accepted. It stays empty when the dialog refused the input.
        return gValorBusca;
    }

private slots:
    // Runs before every test function and before each data row, so answers never leak between
    // rows.
    void init()
    {
        t = std::make_unique<TestDb>();
        asked.clear();
        answers.clear();
        // Captures this. The lambda ignores type and size, because the scripted answers are
        // already in the form the dialog would return.
        TFrmDigitaBusca::runner = [this](const QString &title, FieldType, int) {
            asked << title;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    void cleanup()
    {
        // Cleared first so the static hook never outlives the object it captured.
        TFrmDigitaBusca::runner = nullptr;
        painel.reset();
        grid.reset();
        ds.reset();
        fornecedores.reset();
        t.reset();
    }

    // ---- filter and caption -------------------------------------------------------

    void applyFilterBuildsFilterAndCaption_data()
    {
        // Values arrive as the dialog returns them: text already carries % and doubled quotes,
        // dates and flags are quoted, decimals use a comma. Text fields give "like", others "=".
        // The filter has two spaces after "=", and the caption has three before it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("codes");
        // ABC% matches only ABC LTDA, entry 2. The caption shows the value without its trailing %.
        QTest::newRow("text") << "NOME" << "ABC%" << "( NOME like 'ABC%' )" << "( FORNECEDOR   =  ABC )" << QList<int>{2};
        // Codes compare with "=", so 12 selects entry 1 alone and supplier 1 is not taken as a
        // prefix match.
        QTest::newRow("code") << "CDFORNECEDOR" << "12" << "( CDFORNECEDOR =  12 )" << "( COD. FORN.   =  12 )"
                              << QList<int>{1};
        // 12,50 matches entry 1 only; entry 2's 12.05 differs in the second digit.
        QTest::newRow("value") << "VALOR" << "12,50" << "( VALOR =  12,50 )" << "( VALOR   =  12,50 )" << QList<int>{1};
        QTest::newRow("negative value") << "VALOR" << "-3,00" << "( VALOR =  -3,00 )" << "( VALOR   =  -3,00 )"
                                        << QList<int>{4};
        // dd/mm/yyyy in quotes matches the stored 2006-12-31 of entry 1 but not entry 3's
        // 2006-12-30.
        QTest::newRow("date") << "DATA" << "'31/12/2006'" << "( DATA =  '31/12/2006' )"
                              << "( DATA   =  '31/12/2006' )" << QList<int>{1};
        QTest::newRow("flag") << "EMPENHADO" << "'N'" << "( EMPENHADO =  'N' )" << "( EMP.   =  'N' )"
                              << QList<int>{2, 4};
        // The quote stays doubled in the filter but appears single in the caption.
        QTest::newRow("doubled quote") << "NOME" << "D''A%" << "( NOME like 'D''A%' )" << "( FORNECEDOR   =  D'A )"
                                       << QList<int>{3};
        // Lookup columns can be filtered even though they cannot be sorted. AB% matches ABC LTDA
        // and ABRIL, so entries 2 and 4 remain.
        QTest::newRow("lookup text") << "NOMEFORN" << "AB%" << "( NOMEFORN like 'AB%' )"
                                     << "( NOME FORN.   =  AB )" << QList<int>{2, 4};
    }
    void applyFilterBuildsFilterAndCaption()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, filter);
        QFETCH(QString, caption);
        QFETCH(QList<int>, codes);
        openEntries();
        QString remembered;
        // remembered is an in/out argument; afterwards it holds the filtered field name.
        aplicaFiltro(*ds, field, value, *grid, painel.get(), remembered);
        QCOMPARE(ds->filter(), filter);
        QVERIFY(ds->filtered());
        QCOMPARE(painel->text(), caption);
        QCOMPARE(remembered, field);
        QCOMPARE(visibleCodes(), codes);
    }

    // The base filter goes first and is joined with " and ". The base caption is appended after "
    // E ". AB% keeps entries 2 and 4, and VALOR < 0 then leaves 4.
    void applyFilterJoinsBaseFilterAndCaption()
    {
        openEntries();
        QString remembered;
        // The base caption argument comes before the base filter argument.
        aplicaFiltro(*ds, "NOME", "AB%", *grid, painel.get(), remembered, "BASE", "( VALOR < 0 )");
        QCOMPARE(ds->filter(), QString("( VALOR < 0 ) and ( NOME like 'AB%' )"));
        QCOMPARE(painel->text(), QString("( FORNECEDOR   =  AB ) E BASE"));
        QCOMPARE(visibleCodes(), (QList<int>{4}));
    }

    void typedValueReachesTheFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("caption");
        // Each row passes through the real dialog. "12,5" is padded to two decimals, the eight
        // date digits become a quoted date, lower case is raised, and a quote is doubled. Each row
        // leaves exactly one entry.
        QTest::newRow("decimal comma") << "VALOR" << "12,5" << "( VALOR =  12,50 )" << "( VALOR   =  12,50 )";
        QTest::newRow("date") << "DATA" << "31122006" << "( DATA =  '31/12/2006' )" << "( DATA   =  '31/12/2006' )";
        QTest::newRow("lower case text") << "NOME" << "abc" << "( NOME like 'ABC%' )" << "( FORNECEDOR   =  ABC )";
        QTest::newRow("quote") << "NOME" << "d'a" << "( NOME like 'D''A%' )" << "( FORNECEDOR   =  D'A )";
    }
    void typedValueReachesTheFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, filter);
        QFETCH(QString, caption);
        openEntries();
        // keys is captured by reference. This holds because tituloClick calls the runner before
        // this function returns.
        TFrmDigitaBusca::runner = [&](const QString &title, FieldType type, int size) {
            return typeIntoDialog(title, type, size, keys);
        };
        QString remembered;
        tituloClick(*ds, field, remembered, *grid, painel.get());
        QCOMPARE(ds->filter(), filter);
        QCOMPARE(painel->text(), caption);
        // recordCount counts only the rows that pass the filter.
        QCOMPARE(ds->recordCount(), 1);
    }

    // ---- title click ------------------------------------------------------------

    void titleClickAsksClearsAndReplaces()
    {
        // The first click asks with the starred title stripped to "FORNECEDOR ", filters,
        // remembers the field and sorts by it.
        openEntries();
        // Intercepts message boxes; the final zero count shows none of these clicks warned.
        ScriptedMessages msgs;
        QString remembered;

        answers << "AB%";
        // Empty base caption and base filter, so nothing is joined.
        tituloClick(*ds, "NOME", remembered, *grid, painel.get(), {}, {});
        QCOMPARE(asked, QStringList{"FORNECEDOR "});
        QCOMPARE(ds->filter(), QString("( NOME like 'AB%' )"));
        QCOMPARE(visibleCodes(), (QList<int>{2, 4}));
        QCOMPARE(painel->text(), QString("( FORNECEDOR   =  AB )"));
        QCOMPARE(remembered, QString("NOME"));
        QCOMPARE(ds->indexFieldNames(), QString("NOME"));

        // Same title again: no question, every row back.
        tituloClick(*ds, "NOME", remembered, *grid, painel.get(), {}, {});
        QCOMPARE(asked.size(), 1);
        QCOMPARE(ds->filter(), QString());
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(painel->text(), QString());
        QCOMPARE(remembered, QString());
        QCOMPARE(ds->indexFieldNames(), QString("NOME"));

        // Another title replaces the filter.
        answers << "AB%" << "'S'";
        // remembered is empty now, so this asks again and uses "AB%". The next click uses "'S'",
        // and its filter replaces the first instead of joining it.
        tituloClick(*ds, "NOME", remembered, *grid, painel.get(), {}, {});
        tituloClick(*ds, "EMPENHADO", remembered, *grid, painel.get(), {}, {});
        QCOMPARE(asked.last(), QString("EMP. "));
        QCOMPARE(ds->filter(), QString("( EMPENHADO =  'S' )"));
        // Entries 1 and 3 are the two flagged 'S'.
        QCOMPARE(visibleCodes(), (QList<int>{1, 3}));
        QCOMPARE(remembered, QString("EMPENHADO"));
        QCOMPARE(ds->indexFieldNames(), QString("EMPENHADO"));
        QCOMPARE(msgs.count(), 0);
    }

    // An empty answer leaves filter, caption and remembered as they were, yet the clicked column
    // still becomes the sort. Sorting the filtered rows by VALOR puts entry 4 (-3.00) before entry
    // 2 (12.05).
    void escapeKeepsFilterAndStillSorts()
    {
        openEntries();
        QString remembered;
        answers << "AB%";
        tituloClick(*ds, "NOME", remembered, *grid, painel.get());
        answers << QString();
        tituloClick(*ds, "VALOR", remembered, *grid, painel.get());
        QCOMPARE(asked.size(), 2);
        QCOMPARE(ds->filter(), QString("( NOME like 'AB%' )"));
        QCOMPARE(painel->text(), QString("( FORNECEDOR   =  AB )"));
        QCOMPARE(remembered, QString("NOME"));
        QCOMPARE(ds->indexFieldNames(), QString("VALOR"));
        QCOMPARE(visibleCodes(), (QList<int>{4, 2}));
    }

    void nonSearchableColumnWarnsAndDoesNotSort()
    {
        openEntries();
        ScriptedMessages msgs;
        QString remembered;
        // CDLANCAMENTO has no star: one Ok warning, no question and no sort.
        tituloClick(*ds, "CDLANCAMENTO", remembered, *grid, painel.get());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(msgs.shown()[0].buttons, int(Msg::Ok));
        QCOMPARE(msgs.lastText(), QString("Não é possivel localizar por este dado!\r\rEscolha um campo marcado com [*]"));
        QVERIFY(asked.isEmpty());
        QCOMPARE(ds->indexFieldNames(), QString());
        // OBS is absent from the grid's column list, so it is not searchable.
        QVERIFY(!campoPesquisavel("OBS", *ds, *grid));
        QVERIFY(campoPesquisavel("VALOR", *ds, *grid));
    }

    void lookupAndCalculatedColumnsAreNotSorted_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<int>>("codes");
        // For the lookup row, ZE% leaves entry 1 (ZETA). For the cancelled row, the empty answer
        // keeps all four rows. For the calculated row, 25,00 is twice entry 1's 12.50. Each row
        // still produces exactly one sort warning.
        QTest::newRow("lookup") << "NOMEFORN" << "ZE%" << QList<int>{1};
        QTest::newRow("calculated, cancelled") << "DOBRO" << "" << QList<int>{1, 2, 3, 4};
        QTest::newRow("calculated") << "DOBRO" << "25,00" << QList<int>{1};
    }
    void lookupAndCalculatedColumnsAreNotSorted()
    {
        QFETCH(QString, field);
        QFETCH(QString, answer);
        QFETCH(QList<int>, codes);
        openEntries();
        // The index is set and then emptied, so the dataset starts from a cleared sort. The later
        // check expects the refused sort to leave it empty.
        ds->setIndexFieldNames("DESCRICAO");
        ds->setIndexFieldNames("");
        ScriptedMessages msgs;
        QString remembered;
        answers << answer;
        tituloClick(*ds, field, remembered, *grid, painel.get());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(msgs.lastText(), QString("Não é possível ordenar por esta Coluna!"));
        QCOMPARE(ds->indexFieldNames(), QString());
        QCOMPARE(visibleCodes(), codes);
    }

    // A remembered column from an earlier screen still counts as the active filter. The first
    // click therefore only clears it: it asks nothing and all four rows show, even though this
    // dataset was never filtered.
    void rememberedColumnOfEarlierScreenOnlyClears()
    {
        openEntries();
        QString remembered = "NOME"; // left by an earlier instance of the screen
        answers << "AB%";
        tituloClick(*ds, "NOME", remembered, *grid, painel.get());
        QVERIFY(asked.isEmpty());
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(remembered, QString());
        tituloClick(*ds, "NOME", remembered, *grid, painel.get());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(ds->recordCount(), 2);
    }

    void sortErrorsAreIgnored()
    {
        openEntries();
        ScriptedMessages msgs;
        // An unknown field is ignored without any message. The following valid sort shows the
        // dataset still sorts afterwards.
        ordenaPorCampo("NAOEXISTE", *ds);
        QCOMPARE(msgs.count(), 0);
        ordenaPorCampo("DESCRICAO", *ds);
        QCOMPARE(visibleCodes(), (QList<int>{3, 4, 2, 1}));
    }

    // ---- navigation buttons -----------------------------------------------------

    void navigationButtons_data()
    {
        // row is the expected 0-based recNo. enabled gives one T/F per button. First and Prior
        // turn off only at row 0, and Next and Last only at row 3 of the four rows. Scroll moves
        // nothing and only recomputes the states.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("enabled"); // First, Prior, Next, Last
        // start: -1 after first(), -2 after last(), otherwise setRecNo.
        QTest::newRow("first from middle") << 2 << "Primeiro" << 0 << "FFTT";
        QTest::newRow("first at first") << -1 << "Primeiro" << 0 << "FFTT";
        QTest::newRow("prior from middle") << 2 << "Anterior" << 1 << "TTTT";
        QTest::newRow("prior at first") << -1 << "Anterior" << 0 << "FFTT";
        QTest::newRow("next from middle") << 1 << "Proximo" << 2 << "TTTT";
        QTest::newRow("next at last") << -2 << "Proximo" << 3 << "TTFF";
        QTest::newRow("last from middle") << 1 << "Ultimo" << 3 << "TTFF";
        QTest::newRow("last at last") << -2 << "Ultimo" << 3 << "TTFF";
        QTest::newRow("scroll at first") << -1 << "Scroll" << 0 << "FFTT";
        QTest::newRow("scroll at last") << -2 << "Scroll" << 3 << "TTFF";
        QTest::newRow("scroll in middle") << 2 << "Scroll" << 2 << "TTTT";
    }
    void navigationButtons()
    {
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, row);
        QFETCH(QString, enabled);
        openEntries();
        // The start codes -1 and -2 test reaching the ends through first() and last(), not through
        // setRecNo.
        if (start == -1)
            ds->first();
        else if (start == -2)
            ds->last();
        else
            ds->setRecNo(start);
        QPushButton b[4];
        for (int i = 0; i < 4; ++i)
            b[i].setEnabled(enabled[i] != 'T'); // the opposite, so every button must be set
        // The argument order is first, prior, next, dataset, action, then last.
        botoesNavegacao(&b[0], &b[1], &b[2], *ds, action, &b[3]);
        QCOMPARE(ds->recNo(), row);
        QString got;
        // Rebuilds the T/F string in the same order as the data column.
        for (const QPushButton &x : b)
            got += x.isEnabled() ? 'T' : 'F';
        QCOMPARE(got, enabled);
    }

    void navigationWithOneRowChangesNothing_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *a : {"Primeiro", "Anterior", "Proximo", "Ultimo", "Scroll"})
            QTest::newRow(a) << QString(a);
    }
    // With a single row, every action is expected to leave the buttons exactly as set. The mixed
    // on/off pattern makes any change visible, and recNo stays 0.
    void navigationWithOneRowChangesNothing()
    {
        QFETCH(QString, action);
        openEntries();
        // Filtering to entry 3 leaves one row without deleting data.
        ds->setFilter("( CDLANCAMENTO = 3 )");
        ds->setFiltered(true);
        QCOMPARE(ds->recordCount(), 1);
        QPushButton b[4];
        const bool states[4] = {true, false, true, false};
        for (int i = 0; i < 4; ++i)
            b[i].setEnabled(states[i]);
        botoesNavegacao(&b[0], &b[1], &b[2], *ds, action, &b[3]);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(b[i].isEnabled(), states[i]);
        QCOMPARE(ds->recNo(), 0);
    }

    // ---- apply updates ----------------------------------------------------------

    void refusedWriteComesBackWithOneWarning()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
                      "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'ABC', 1)");
        ClientDataSet setores;
        setores.setDb(&t->db());
        setores.setCommandText("SELECT * FROM SETOR ORDER BY CDSETOR");
        setores.open();
        ScriptedMessages msgs;
        QVERIFY(setores.locate("CDSETOR", 1));
        // The delete is only cached until aplicaAtualizacoes, so the count drops to 1 while the
        // database still has 2.
        setores.deleteRecord();
        QCOMPARE(setores.recordCount(), 1);
        // A refusal returns false, shows one Ok warning, and drops the cached change, which brings
        // the deleted row back in the dataset.
        QVERIFY(!aplicaAtualizacoes(setores));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(msgs.shown()[0].buttons, int(Msg::Ok));
        QCOMPARE(msgs.lastText(),
                 QString("Não foi possível completar a operação!\rVocê está tentando remover ou alterar um "
                         "registro que possui relacionamentos com outros registros no Banco de Dados. Por "
                         "favor, remova todos os relacionamentos, antes de tentar novamente!"));
        QCOMPARE(setores.recordCount(), 2);
        QVERIFY(!setores.hasPendingChanges());
        QVERIFY(setores.locate("CDSETOR", 1));
        QCOMPARE(t->db().scalar("SELECT COUNT(*) FROM SETOR").toInt(), 2);

        // An unreferenced row goes without a word.
        msgs.clear();
        QVERIFY(setores.locate("CDSETOR", 2));
        setores.deleteRecord();
        // With no references the write succeeds, returns true and shows nothing.
        QVERIFY(aplicaAtualizacoes(setores));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(t->db().scalar("SELECT COUNT(*) FROM SETOR").toInt(), 1);
    }

    void editingAndRequiredFieldMessage()
    {
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')");
        ClientDataSet setores;
        setores.setDb(&t->db());
        setores.setCommandText("SELECT * FROM SETOR");
        setores.open();
        // estaEditando is expected to be true in both edit and append states and false after
        // cancel.
        QVERIFY(!estaEditando(setores));
        setores.edit();
        QVERIFY(estaEditando(setores));
        setores.cancel();
        setores.append();
        QVERIFY(estaEditando(setores));
        setores.cancel();
        QVERIFY(!estaEditando(setores));

        ScriptedMessages msgs;
        // The argument is wrapped in one more pair of parentheses inside an Information message,
        // so "(Setor)" shows as "((Setor))".
        mensagemCampoObrigatorio("(Setor)");
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.shown()[0].kind, Msg::Kind::Information);
        QCOMPARE(msgs.shown()[0].buttons, int(Msg::Ok));
        QCOMPARE(msgs.lastText(), QString("Peencha os campos! ((Setor))"));
    }

    // ---- dates and numbers ------------------------------------------------------

    void lastDayOfMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        // The rows cover the leap rules: 2008 is divisible by 4, 1900 by 100 but not 400, and 2000
        // by 400.
        QTest::newRow("leap February") << 2 << 2008 << 29;
        QTest::newRow("February") << 2 << 2007 << 28;
        QTest::newRow("November") << 11 << 2007 << 30;
        QTest::newRow("December") << 12 << 2007 << 31;
        QTest::newRow("January") << 1 << 2008 << 31;
        QTest::newRow("April") << 4 << 2006 << 30;
        QTest::newRow("century not leap") << 2 << 1900 << 28;
        QTest::newRow("fourth century leap") << 2 << 2000 << 29;
    }
    void lastDayOfMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, day);
        QCOMPARE(ultimoDiaMes(month, year), day);
    }

    void monthNameAndYear_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        // nomeMes gives month names with accents, as in "Março". anoDe must agree with
        // QDate::year.
        QTest::newRow("jan") << QDate(2007, 1, 31) << "Janeiro";
        QTest::newRow("mar") << QDate(2008, 3, 1) << "Março";
        QTest::newRow("jun") << QDate(2006, 6, 15) << "Junho";
        QTest::newRow("dec") << QDate(1999, 12, 31) << "Dezembro";
    }
    void monthNameAndYear()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(nomeMes(date), name);
        QCOMPARE(anoDe(date), date.year());
    }

    void numberToText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        // The comma is the decimal separator and there is no thousands grouping. 12.345678 rounds
        // to 12,35. With 0 decimals the rows expect two characters, so 5 becomes " 5".
        QTest::newRow("thousands") << 2 << 1234.5 << "1234,50";
        QTest::newRow("negative") << 2 << -3.0 << "-3,00";
        QTest::newRow("zero") << 2 << 0.0 << "0,00";
        QTest::newRow("rounded") << 2 << 12.345678 << "12,35";
        QTest::newRow("large") << 2 << 1234567.89 << "1234567,89";
        QTest::newRow("padded") << 0 << 5.0 << " 5";
        QTest::newRow("two wide") << 0 << 42.0 << "42";
    }
    void numberToText()
    {
        QFETCH(int, decimals);
        QFETCH(double, number);
        QFETCH(QString, text);
        QCOMPARE(numeroParaTexto(decimals, number), text);
    }

    void moneyToText_data()
    {
        // This is the Money overload, built from cents. -5 cents must keep its sign although the
        // whole part is 0. The last row has more digits than a double holds exactly, so its exact
        // expected text would not survive a trip through double.
        QTest::addColumn<qlonglong>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 123450LL << "1234,50";
        QTest::newRow("negative") << -300LL << "-3,00";
        QTest::newRow("cents only") << 5LL << "0,05";
        QTest::newRow("negative cents") << -5LL << "-0,05";
        QTest::newRow("beyond double precision") << 123456789012345678LL << "1234567890123456,78";
    }
    void moneyToText()
    {
        QFETCH(qlonglong, cents);
        QFETCH(QString, text);
        QCOMPARE(numeroParaTexto(2, Money::fromCents(cents)), text);
    }

    // ---- the search dialog ------------------------------------------------------

    void dialogEditorByType_data()
    {
        // A string of size 1 uses EDIT_BOOLEAN and other strings use Edit_string. Integer uses
        // Edit_Inteiro, Money and Double use edit_valor, and Date and DateTime use EDIT_DATA.
        // Two-digit years split so that 49 gives 2049 and 50 gives 1950. The integer editor drops
        // letters, so "1a2" gives 12.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("text upper case") << int(FieldType::String) << 50 << "Edit_string" << "abc" << "ABC%";
        QTest::newRow("text quote doubled") << int(FieldType::String) << 50 << "Edit_string" << "d'avila" << "D''AVILA%";
        QTest::newRow("integer") << int(FieldType::Integer) << 0 << "Edit_Inteiro" << "12" << "12";
        QTest::newRow("negative integer") << int(FieldType::Integer) << 0 << "Edit_Inteiro" << "-7" << "-7";
        QTest::newRow("integer refuses letters") << int(FieldType::Integer) << 0 << "Edit_Inteiro" << "1a2" << "12";
        QTest::newRow("value comma") << int(FieldType::Money) << 0 << "edit_valor" << "12,5" << "12,50";
        QTest::newRow("value point") << int(FieldType::Double) << 0 << "edit_valor" << "1234.5" << "1234,50";
        QTest::newRow("value whole") << int(FieldType::Money) << 0 << "edit_valor" << "7" << "7,00";
        QTest::newRow("date") << int(FieldType::Date) << 0 << "EDIT_DATA" << "31122006" << "'31/12/2006'";
        QTest::newRow("date year 49") << int(FieldType::Date) << 0 << "EDIT_DATA" << "010149" << "'01/01/2049'";
        QTest::newRow("date year 50") << int(FieldType::DateTime) << 0 << "EDIT_DATA" << "010150" << "'01/01/1950'";
        QTest::newRow("flag") << int(FieldType::String) << 1 << "EDIT_BOOLEAN" << "N" << "'N'";
    }
    void dialogEditorByType()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, editor);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        TFrmDigitaBusca dlg;
        // Setting a value first shows that prepara itself empties it.
        gValorBusca = "STALE";
        dlg.prepara("FORNECEDOR ", FieldType(type), size);
        QCOMPARE(gValorBusca, QString());
        dlg.show();
        // Waits for the window so the visibility and focus checks see a real on-screen state.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QString("Busca"));
        QCOMPARE(dlg.Lb_tit->text(), QString("BUSCA POR  FORNECEDOR "));
        int visible = 0;
        // Looks up all five editors by name. Exactly one must be visible, and it must be the
        // expected one.
        for (const char *name : {"EDIT_BOOLEAN", "Edit_string", "Edit_Inteiro", "edit_valor", "EDIT_DATA"}) {
            QWidget *w = dlg.findChild<QWidget *>(name);
            QVERIFY(w);
            if (w->isVisible()) {
                ++visible;
                QCOMPARE(w->objectName(), editor);
            }
        }
        QCOMPARE(visible, 1);
        QWidget *w = dlg.findChild<QWidget *>(editor);
        // The chosen editor has focus, so typing reaches it without a click.
        QCOMPARE(dlg.focusWidget(), w);
        QTest::keyClicks(w, keys);
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(gValorBusca, result);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
    }

    void dialogEnterWithNothingTypedStaysOpen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("keys");
        // Each row is input the dialog must refuse: nothing typed, a bare "-", or an impossible
        // day (31/02/06). Blob has no editor, so its keys go to the dialog.
        QTest::newRow("text") << int(FieldType::String) << 50 << "";
        QTest::newRow("flag") << int(FieldType::String) << 1 << "";
        QTest::newRow("integer") << int(FieldType::Integer) << 0 << "";
        QTest::newRow("integer sign only") << int(FieldType::Integer) << 0 << "-";
        QTest::newRow("value") << int(FieldType::Money) << 0 << "";
        QTest::newRow("date") << int(FieldType::Date) << 0 << "";
        QTest::newRow("no such day") << int(FieldType::Date) << 0 << "310206";
        QTest::newRow("blob") << int(FieldType::Blob) << 0 << "";
    }
    void dialogEnterWithNothingTypedStaysOpen()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, keys);
        TFrmDigitaBusca dlg;
        dlg.prepara("X", FieldType(type), size);
        dlg.show();
        QWidget *target = dlg.editorVisivel() ? dlg.editorVisivel() : static_cast<QWidget *>(&dlg);
        QTest::keyClicks(target, keys);
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(gValorBusca, QString());
        // editorVisivel is null exactly when the type is Blob.
        QCOMPARE(FieldType(type) == FieldType::Blob, dlg.editorVisivel() == nullptr);
    }

    void dialogEscapeGivesEmpty()
    {
        TFrmDigitaBusca dlg;
        dlg.prepara("FORNECEDOR ", FieldType::String, 50);
        dlg.show();
        QTest::keyClicks(dlg.Edit_string, "abc");
        // Set after typing, so the check shows Escape empties even a value that was set.
        gValorBusca = "STALE";
        QTest::keyClick(dlg.Edit_string, Qt::Key_Escape);
        QCOMPARE(gValorBusca, QString());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }

    // The runner is cleared so executa runs the real modal dialog. The zero-delay timer fires
    // inside that modal loop, finds the active modal widget and types into its focused editor.
    // found confirms the timer actually met the dialog.
    void executaShowsModalDialog()
    {
        TFrmDigitaBusca::runner = nullptr;
        bool found = false;
        // Capturing by reference is valid because executa blocks until the dialog closes, and the
        // timer fires inside that call.
        QTimer::singleShot(0, this, [&] {
            auto *dlg = qobject_cast<TFrmDigitaBusca *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            found = true;
            QWidget *w = dlg->focusWidget();
            QTest::keyClicks(w, "abc");
            QTest::keyClick(w, Qt::Key_Return);
        });
        // executa returns the same value it leaves in gValorBusca.
        const QString value = TFrmDigitaBusca::executa("FORNECEDOR ", FieldType::String, 50);
        QVERIFY(found);
        QCOMPARE(value, QString("ABC%"));
        QCOMPARE(gValorBusca, value);
    }
};

// The moc include is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestBiblioteca)
#include "tst_biblioteca.moc"
