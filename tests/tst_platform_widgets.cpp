/*
 * Tests the data-aware widgets and the grid against a fresh test database for each test function.
 * `init` fills three tables with fixed rows and opens one `ClientDataSet` per table; each test
 * binds a widget to a field and drives it with real key and mouse events. `place` hosts the widget
 * in an active window next to a spare line edit, so Tab and focus changes make the widget leave.
 * Widget messages land in `msgs`, which the tests count and read instead of showing dialogs.
 * `cleanup` drops the lookup-dialog hook and destroys the window, the datasets and the database,
 * in that order.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "support/TestDb.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <QtTest>

// Each slot runs between `init` and `cleanup`, so no test sees rows, edits, filters or hooks left
// by another.
class TestWidgets : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Collects the messages the widgets raise; refusals are checked through its count, kinds and
    // last text.
    std::unique_ptr<ScriptedMessages> msgs;
    // `lanc`, `fornec` and `setor` are opened on LANCAMENTO, FORNECEDOR and SETOR, each ordered by
    // its code, so record numbers 0, 1 and 2 hold codes 1, 2 and 3 (10, 11 and 12 for LANCAMENTO).
    std::unique_ptr<ClientDataSet> lanc, fornec, setor;
    // Owns the window built by `place`; replacing it destroys the previous window together with
    // its child widgets.
    std::unique_ptr<QWidget> host;
    // Owned by `host` as a Qt child, so it is valid only while the same `host` lives.
    QLineEdit *after = nullptr; // the next control in tab order

    // The dataset keeps a pointer to `t`'s database, which is why `cleanup` resets the datasets
    // before `t`.
    std::unique_ptr<ClientDataSet> open(const QString &sql)
    {
        auto ds = std::make_unique<ClientDataSet>();
        ds->setDb(&t->db());
        ds->setCommandText(sql);
        ds->open();
        return ds;
    }

    // Puts w in a shown, active window followed by another edit.
    template <class W> W *place(W *w)
    {
        // Each call builds a new window, so a test places one widget; the earlier window and its
        // `after` go away here.
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        w->setParent(host.get());
        layout->addWidget(w);
        after = new QLineEdit(host.get());
        layout->addWidget(after);
        host->show();
        host->activateWindow();
        // Only a warning: tests that rely on focus (the refusal cases,
        // `moneyEditPlainWhileTypingCurrencyAtRest`) are the ones that fail later if the window
        // never became active.
        if (!QTest::qWaitForWindowActive(host.get()))
            qWarning("window not active");
        // Focus is set after the window is active, since a widget in an inactive window does not
        // receive it.
        w->setFocus();
        return w;
    }

    // QTest::keyClicks only knows ASCII; accented letters come as key events with text.
    static void type(QWidget *w, const QString &text)
    {
        // One click event per UTF-16 unit, carrying the character as its text, so "ç" and "ã"
        // reach the widget as typed characters.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Select-all then Delete empties the edit first, so an empty `text` leaves the control erased
    // rather than unchanged.
    static void retype(QLineEdit *e, const QString &text)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        type(e, text);
    }

private slots:
    // Row 10 has every field filled; row 11 has no date, amount or supplier and `EMPENHADO` 'N';
    // row 12 also leaves `EMPENHADO` NULL. Those three states drive the date, money and check-box
    // tests.
    void init()
    {
        t = std::make_unique<TestDb>();
        t->execScript(
            "INSERT INTO SETOR (CDSETOR, NOME, GASTOTOT) VALUES (1, 'SAUDE', 100);"
            "INSERT INTO SETOR (CDSETOR, NOME, GASTOTOT) VALUES (2, 'EDUCACAO', NULL);"
            "INSERT INTO SETOR (CDSETOR, NOME, GASTOTOT) VALUES (3, 'OBRAS', 0);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'ACME LTDA', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'ABC COMERCIO', 1);"
            "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (3, 'BETA SA', 1);"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, DESCRICAO, DATA, VALOR, CDSETOR, EMPENHADO, "
            "CDFORNECEDOR, QUANT) VALUES (10, 'PAPEL', '2007-03-01', 1234.56, 1, 'S', 1, 5);"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, DESCRICAO, CDSETOR, EMPENHADO) "
            "VALUES (11, 'TONER', 1, 'N');"
            "INSERT INTO LANCAMENTO (CDLANCAMENTO, DESCRICAO, CDSETOR) VALUES (12, 'CANETA', 1)");
        // `msgs` is created before any widget exists, so every message of the test is counted from
        // zero.
        msgs = std::make_unique<ScriptedMessages>();
        setor = open("SELECT * FROM SETOR ORDER BY CDSETOR");
        fornec = open("SELECT * FROM FORNECEDOR ORDER BY CDFORNECEDOR");
        // CDSETOR is left out of this query, so the grid tests on `lanc` see only the listed
        // columns.
        lanc = open("SELECT CDLANCAMENTO, DESCRICAO, DATA, VALOR, EMPENHADO, CDFORNECEDOR, QUANT "
                    "FROM LANCAMENTO ORDER BY CDLANCAMENTO");
    }

    // The run hook is cleared first because the lambdas installed by the lookup tests capture
    // locals by reference, and those locals no longer exist once the test returns.
    void cleanup()
    {
        DbLookupDialog::setRunHook({});
        host.reset();
        lanc.reset();
        fornec.reset();
        setor.reset();
        msgs.reset();
        t.reset();
    }

    // The accented lowercase letters check that upper-casing covers more than ASCII; the digit and
    // the space pass through as typed.
    void upperLineEditCapitalisesUnlessSwitchedOff_data()
    {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on") << true << "AÇÃO 1";
        QTest::newRow("off") << false << "ação 1";
    }
    void upperLineEditCapitalisesUnlessSwitchedOff()
    {
        QFETCH(bool, upper);
        QFETCH(QString, expected);
        UpperLineEdit e;
        e.setUpperCase(upper);
        type(&e, QStringLiteral("ação 1"));
        QCOMPARE(e.text(), expected);
    }

    // While browsing, the edit is read-only and typed keys leave the field alone. `edit` unlocks
    // it and `cancel` locks it again and restores the stored name.
    void editFollowsRowAndIsReadOnlyWhileBrowsing()
    {
        auto *e = place(new DbEdit);
        e->bind(setor.get(), "NOME");
        QCOMPARE(e->text(), QString("SAUDE"));
        QVERIFY(e->isReadOnly());
        QTest::keyClicks(e, "x");
        QCOMPARE(setor->value("NOME").toString(), QString("SAUDE"));
        setor->next();
        QCOMPARE(e->text(), QString("EDUCACAO"));
        setor->edit();
        QVERIFY(!e->isReadOnly());
        setor->setValue("NOME", "CULTURA");
        QCOMPARE(e->text(), QString("CULTURA"));
        setor->cancel();
        QVERIFY(e->isReadOnly());
        QCOMPARE(e->text(), QString("EDUCACAO"));
    }

    // The 40 comes from the NOME field's size. Typing 45 letters stops at 40 through `maxLength`,
    // and erasing the text stores NULL, not an empty string.
    void editWritesCapitalsUpToFieldSize()
    {
        auto *e = place(new DbEdit);
        e->bind(setor.get(), "NOME");
        QCOMPARE(e->maxLength(), 40);
        setor->edit();
        retype(e, QStringLiteral("saúde pública"));
        QCOMPARE(setor->value("NOME").toString(), QStringLiteral("SAÚDE PÚBLICA"));
        retype(e, QString(45, 'a'));
        QCOMPARE(e->text(), QString(40, 'A'));
        QCOMPARE(setor->value("NOME").toString(), QString(40, 'A'));
        retype(e, QString());
        QVERIFY(setor->fieldByName("NOME")->isNull());
    }

    // `DbText` works without a window; closing the dataset leaves it blank rather than showing the
    // last value.
    void textShowsFieldAndIsNeverEdited()
    {
        DbText code;
        code.bind(setor.get(), "CDSETOR");
        QCOMPARE(code.text(), QString("1"));
        setor->last();
        QCOMPARE(code.text(), QString("3"));
        setor->close();
        QCOMPARE(code.text(), QString());
    }

    // Two-digit years pivot at 50: 00 to 49 become 20xx and 50 to 99 become 19xx. Six or eight
    // digits without slashes are read as DDMMYY or DDMMYYYY. Empty or blank text is a valid "no
    // date" (an engaged optional holding a null QDate), unlike impossible dates, which give no
    // value at all.
    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("49 is 2049") << "01/01/49" << true << QDate(2049, 1, 1);
        QTest::newRow("50 is 1950") << "01/01/50" << true << QDate(1950, 1, 1);
        QTest::newRow("99 is 1999") << "5/6/99" << true << QDate(1999, 6, 5);
        QTest::newRow("00 is 2000") << "29/02/00" << true << QDate(2000, 2, 29);
        QTest::newRow("full") << "31/12/2006" << true << QDate(2006, 12, 31);
        QTest::newRow("DDMMYY") << "311206" << true << QDate(2006, 12, 31);
        QTest::newRow("DDMMYYYY") << "01011950" << true << QDate(1950, 1, 1);
        QTest::newRow("empty") << "" << true << QDate();
        QTest::newRow("blanks") << "   " << true << QDate();
        QTest::newRow("31 February") << "31/02/2007" << false << QDate();
        QTest::newRow("month 13") << "01/13/2007" << false << QDate();
        QTest::newRow("letters") << "ab/cd/efgh" << false << QDate();
        QTest::newRow("three-digit year") << "01/01/207" << false << QDate();
        QTest::newRow("seven digits") << "0101200" << false << QDate();
    }
    // `has_value` separates refused text from an accepted empty date, which compares equal to a
    // default QDate.
    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, isDate);
        QFETCH(QDate, expected);
        const auto d = DbDateEdit::parseDate(text);
        QCOMPARE(d.has_value(), isDate);
        if (d)
            QCOMPARE(*d, expected);
    }

    // On refusal, `shown` is the typed text left in place. On acceptance, it is the stored date
    // reformatted as dd/MM/yyyy: for example "010150" becomes 01/01/1950.
    void dateEditWritesOrRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two-digit 49") << "01/01/49" << true << QDate(2049, 1, 1) << "01/01/2049";
        QTest::newRow("two-digit 50") << "010150" << true << QDate(1950, 1, 1) << "01/01/1950";
        QTest::newRow("full") << "31/12/2006" << true << QDate(2006, 12, 31) << "31/12/2006";
        QTest::newRow("erased is empty") << "" << true << QDate() << "";
        QTest::newRow("31 February") << "31/02/2007" << false << QDate() << "31/02/2007";
    }
    void dateEditWritesOrRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QDate, stored);
        QFETCH(QString, shown);
        // Row 10's 2007-03-01 is shown day-first as 01/03/2007.
        auto *e = place(new DbDateEdit);
        e->bind(lanc.get(), "DATA");
        QCOMPARE(e->text(), QString("01/03/2007"));
        lanc->edit();
        retype(e, typed);
        // Tab moves focus to `after`; leaving the edit is what writes the field or refuses the
        // text.
        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(e->text(), shown);
        // The dataset stays in Edit whether the date is written or refused; leaving a control
        // never posts the record.
        QCOMPARE(lanc->state(), ClientDataSet::Edit);
        if (accepted) {
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(lanc->fieldByName("DATA")->isNull(), stored.isNull());
            if (!stored.isNull())
                QCOMPARE(lanc->value("DATA").toDate(), stored);
        } else {
            QCOMPARE(msgs->count(), 1);
            QCOMPARE(msgs->shown().first().kind, Msg::Kind::Warning);
            QVERIFY(msgs->lastText().contains(typed));
            // QTRY polls the event loop, since focus is handed back to the edit after the warning,
            // not within the Tab click.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
        }
    }

    // Comma is the decimal mark and dot the thousands mark. At most two decimals are accepted:
    // "12,345" is refused, not rounded. At rest an amount shows as "R$" with grouping and two
    // decimals, so "1.234,5" is stored as 123450 cents and shown as R$ 1.234,50.
    void moneyEditParsesAndFormats_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "1234,56" << true << qint64(123456) << "R$ 1.234,56";
        QTest::newRow("grouped") << "1.234,5" << true << qint64(123450) << "R$ 1.234,50";
        QTest::newRow("negative") << "-3" << true << qint64(-300) << "R$ -3,00";
        QTest::newRow("letters") << "abc" << false << qint64(0) << "abc";
        QTest::newRow("three decimals") << "12,345" << false << qint64(0) << "12,345";
    }
    void moneyEditParsesAndFormats()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qint64, cents);
        QFETCH(QString, shown);
        auto *e = place(new DbMoneyEdit);
        e->bind(lanc.get(), "VALOR");
        lanc->edit();
        retype(e, typed);
        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(lanc->state(), ClientDataSet::Edit);
        if (accepted) {
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(lanc->fieldByName("VALOR")->asMoney().cents(), cents);
            QCOMPARE(e->text(), shown);
        } else {
            QCOMPARE(msgs->count(), 1);
            QCOMPARE(msgs->lastText(), QStringLiteral("'%1' não é um valor válido").arg(typed));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
            QCOMPARE(e->text(), shown);
        }
    }

    // Focus moves to `after` before binding so that the edit starts unfocused and shows the
    // currency form.
    void moneyEditPlainWhileTypingCurrencyAtRest()
    {
        auto *e = place(new DbMoneyEdit);
        after->setFocus();
        e->bind(lanc.get(), "VALOR");
        QCOMPARE(e->text(), QString("R$ 1.234,56"));
        lanc->edit();
        e->setFocus();
        // Once focused in Edit state, the amount is shown without the symbol or grouping, ready to
        // be retyped.
        QCOMPARE(e->text(), QString("1234,56"));
        after->setFocus();
        QCOMPARE(e->text(), QString("R$ 1.234,56"));
        lanc->next();
        // Row 11 has a NULL VALOR, which shows as empty text rather than R$ 0,00.
        QCOMPARE(e->text(), QString());
    }

    // CDFORNECEDOR is a smallint field and QUANT an integer field, so each is bounded by the range
    // its refusal message names. 2147483648 is one above the integer maximum.
    void intEditKeepsFieldRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty when accepted
        const QString small = QStringLiteral("O valor '%1' está fora dos limites permitidos (-32768 a 32767)");
        QTest::newRow("smallint top") << "CDFORNECEDOR" << "32767" << "";
        QTest::newRow("smallint bottom") << "CDFORNECEDOR" << "-32768" << "";
        QTest::newRow("smallint over") << "CDFORNECEDOR" << "32768" << small.arg("32768");
        QTest::newRow("smallint under") << "CDFORNECEDOR" << "-32769" << small.arg("-32769");
        QTest::newRow("integer") << "QUANT" << "40000" << "";
        QTest::newRow("integer over")
            << "QUANT" << "2147483648"
            << QStringLiteral("O valor '2147483648' está fora dos limites permitidos "
                              "(-2147483648 a 2147483647)");
        QTest::newRow("not a number") << "QUANT" << "12A" << QStringLiteral("'12A' não é um valor válido");
    }
    void intEditKeepsFieldRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        auto *e = place(new DbIntEdit);
        e->bind(lanc.get(), field);
        lanc->edit();
        retype(e, typed);
        // `updateRecord` is called directly rather than by tabbing away: it returns true when the
        // widget's text could be written, and still leaves the record unposted.
        QCOMPARE(DataLink::updateRecord(lanc.get()), refusal.isEmpty());
        QCOMPARE(lanc->state(), ClientDataSet::Edit);
        if (refusal.isEmpty()) {
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(lanc->fieldByName(field)->asInt(), typed.toLongLong());
        } else {
            QCOMPARE(msgs->count(), 1);
            QCOMPARE(msgs->lastText(), refusal);
            QCOMPARE(e->text(), typed);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
        }
    }

    // 'S' checks the box, while 'N' and NULL both clear it.
    void checkBoxRoundTripsSN()
    {
        auto *c = place(new DbCheckBox("EMPENHADO"));
        c->bind(lanc.get(), "EMPENHADO");
        QVERIFY(c->isChecked());
        lanc->next();
        QVERIFY(!c->isChecked());
        // Row 12 has a NULL `EMPENHADO`.
        lanc->next(); // empty flag
        QVERIFY(!c->isChecked());
        // A click while browsing neither ticks the box nor writes the field.
        QTest::mouseClick(c, Qt::LeftButton);
        QVERIFY(!c->isChecked());
        QVERIFY(lanc->fieldByName("EMPENHADO")->isNull());
        lanc->edit();
        QTest::mouseClick(c, Qt::LeftButton);
        QVERIFY(c->isChecked());
        QCOMPARE(lanc->value("EMPENHADO").toString(), QString("S"));
        // Space toggles the same way a click does, writing 'N' back.
        QTest::keyClick(c, Qt::Key_Space);
        QCOMPARE(lanc->value("EMPENHADO").toString(), QString("N"));
        // `cancel` brings back row 12's NULL, so the box clears again.
        lanc->cancel();
        QVERIFY(!c->isChecked());
    }

    // `setLookup` takes the source dataset, the key field and a column list in the same
    // tab-separated form as `parseGridColumns`. The combo stores the key in `CDFORNECEDOR` and
    // displays the source row's NOME.
    void lookupPicksRowAndStoresCode()
    {
        auto *l = place(new DbLookupCombo);
        l->bind(lanc.get(), "CDFORNECEDOR");
        l->setLookup(fornec.get(), "CDFORNECEDOR", QStringList{"NOME\t50\tFORNECEDOR\tF"});
        l->setDialogCaption("ESCOLHA O FORNECEDOR");
        QCOMPARE(l->text(), QString("ACME LTDA"));
        QSignalSpy closed(l, &DbLookupCombo::closeUp);
        int calls = 0;
        int firstMatches = -1, narrowed = -1;
        QString caption, searched;
        // The hook stands in for running the dialog, and its return value is taken as accept or
        // cancel.
        DbLookupDialog::setRunHook([&](DbLookupDialog &dlg) {
            ++calls;
            caption = dlg.windowTitle();
            searched = dlg.searchEdit()->text();
            firstMatches = dlg.matchCount();
            QTest::keyClicks(dlg.searchEdit(), "b");
            narrowed = dlg.matchCount();
            return true;
        });
        // While browsing, typing opens nothing, so `calls` stays at 0.
        QTest::keyClicks(l, "a"); // browsing: nothing opens
        QCOMPARE(calls, 0);
        lanc->edit();
        QTest::keyClicks(l, "a");
        QCOMPARE(calls, 1);
        QCOMPARE(caption, QString("ESCOLHA O FORNECEDOR"));
        // The typed "a" arrives upper-cased as the dialog's starting search. Two names begin with
        // A, and typing "b" narrows the search to "AB", which only supplier 2 matches.
        QCOMPARE(searched, QString("A"));
        QCOMPARE(firstMatches, 2);
        QCOMPARE(narrowed, 1);
        QCOMPARE(lanc->value("CDFORNECEDOR").toInt(), 2);
        QCOMPARE(l->text(), QString("ABC COMERCIO"));
        QCOMPARE(closed.count(), 1);
        // `closeUp` reports whether the dialog was accepted: true here, after the accepted pick
        // stored code 2.
        QCOMPARE(closed.first().first().toBool(), true);

        // Selecting a match and then returning false checks that a cancelled dialog writes
        // nothing.
        DbLookupDialog::setRunHook([&](DbLookupDialog &dlg) {
            ++calls;
            dlg.selectMatch(2);
            return false;
        });
        // F2 opens the dialog without typing.
        QTest::keyClick(l, Qt::Key_F2);
        QCOMPARE(calls, 2);
        QCOMPARE(lanc->value("CDFORNECEDOR").toInt(), 2);
        QCOMPARE(closed.count(), 2);
        QCOMPARE(closed.last().first().toBool(), false);
    }

    // Code 3 is set after binding, so the dialog must take its start from the field's current
    // value.
    void lookupDialogStartsOnCurrentCode()
    {
        lanc->edit();
        DbLookupCombo l;
        l.bind(lanc.get(), "CDFORNECEDOR");
        l.setLookup(fornec.get(), "CDFORNECEDOR", QStringList{"NOME\t50\tFORNECEDOR\tF"});
        lanc->setValue("CDFORNECEDOR", 3);
        QCOMPARE(l.text(), QString("BETA SA"));
        QVariant offered;
        DbLookupDialog::setRunHook([&](DbLookupDialog &dlg) {
            offered = dlg.currentKey();
            return true;
        });
        // `dropDown` returns the hook's result. Opening the dialog also moves `fornec`'s cursor to
        // code 3.
        QVERIFY(l.dropDown());
        QCOMPARE(offered.toInt(), 3);
        QCOMPARE(fornec->value("CDFORNECEDOR").toInt(), 3);
    }

    // Delete and Backspace behave the same: each nulls the field and blanks the text only when
    // clearing is allowed.
    void lookupClearKey_data()
    {
        QTest::addColumn<bool>("allowClear");
        QTest::addColumn<int>("key");
        QTest::newRow("delete allowed") << true << int(Qt::Key_Delete);
        QTest::newRow("backspace allowed") << true << int(Qt::Key_Backspace);
        QTest::newRow("delete refused") << false << int(Qt::Key_Delete);
        QTest::newRow("backspace refused") << false << int(Qt::Key_Backspace);
    }
    void lookupClearKey()
    {
        QFETCH(bool, allowClear);
        QFETCH(int, key);
        auto *l = place(new DbLookupCombo);
        l->bind(lanc.get(), "CDFORNECEDOR");
        l->setLookup(fornec.get(), "CDFORNECEDOR", QStringList{"NOME\t50\tFORNECEDOR\tF"});
        l->setAllowClear(allowClear);
        lanc->edit();
        QTest::keyClick(l, Qt::Key(key));
        QCOMPARE(lanc->fieldByName("CDFORNECEDOR")->isNull(), allowClear);
        QCOMPARE(l->text().isEmpty(), allowClear);
    }

    // Each entry is field, width in characters, title and flag, separated by tabs; "F" makes the
    // column editable and "T" read-only. A width that is not a number, such as "x", falls back to
    // 10, and an empty title is accepted.
    void parseGridColumnsReadsTheColumnList()
    {
        const auto cols = parseGridColumns(
            {"NOME\t60\tSECRETARIA *\tF", "CDSETOR\t6\tCÓDIGO\tT", "GASTOTOT\tx\t\tF"});
        QCOMPARE(cols.size(), 3);
        QCOMPARE(cols[0].field, QString("NOME"));
        QCOMPARE(cols[0].widthChars, 60);
        QCOMPARE(cols[0].title, QString("SECRETARIA *"));
        QVERIFY(cols[0].editable);
        QVERIFY(!cols[1].editable);
        QCOMPARE(cols[1].title, QStringLiteral("CÓDIGO"));
        QCOMPARE(cols[2].widthChars, 10);
    }

    // The grid's current row follows the dataset's cursor, and selecting or moving in the grid
    // moves the cursor back. QTRY allows the grid to catch up with the cursor through the event
    // loop.
    void gridSelectionAndCursorMoveTogether()
    {
        auto *g = place(new DbGrid);
        g->setDataSet(setor.get());
        g->setColumnList({"CDSETOR\t6\tCÓDIGO\tF", "NOME\t40\tSECRETARIA *\tF"});
        QTRY_COMPARE(g->currentIndex().row(), 0);
        setor->last();
        QTRY_COMPARE(g->currentIndex().row(), 2);
        QVERIFY(g->selectionModel()->isRowSelected(2, {}));
        g->selectRow(1);
        QCOMPARE(setor->recNo(), 1);
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(setor->recNo(), 0);
        // A column of 40 characters holds 40 digits (dates and amounts are all digits).
        QVERIFY(g->columnWidth(1) >= g->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('0'))));
    }

    void gridTitlesClickAndLookup()
    {
        auto *g = place(new DbGrid);
        g->setDataSet(setor.get());
        g->setColumnList({"CDSETOR\t6\tCÓDIGO\tF", "NOME\t40\tSECRETARIA *\tF"});
        // `columnTitle` ignores case, so "nome" finds NOME; a field with no column gives an empty
        // title.
        QCOMPARE(g->columnTitle("nome"), QString("SECRETARIA *"));
        QCOMPARE(g->columnTitle("GASTOTOT"), QString());
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CÓDIGO"));
        QSignalSpy clicked(g, &DbGrid::titleButtonClicked);
        QHeaderView *h = g->horizontalHeader();
        // The click lands 5 pixels inside header section 1, halfway down the header, which is the
        // NOME column.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toString(), QString("NOME"));
        QSignalSpy dbl(g, &DbGrid::rowDoubleClicked);
        const QRect cell = g->visualRect(g->model()->index(1, 1));
        // A double-click moves the cursor to the clicked row but does not start editing, so the
        // dataset stays in Browse.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(setor->recNo(), 1);
        QCOMPARE(setor->state(), ClientDataSet::Browse);
    }

    // The VALOR column shows a grouped amount without "R$" and is right-aligned. The check column
    // offers only a check state, with no text, and other columns return no check state at all.
    void gridShowsCheckAndMoneyColumns()
    {
        DbGrid g;
        g.setDataSet(lanc.get());
        auto cols = parseGridColumns({"DESCRICAO\t40\tDESCRIÇÃO *\tF", "VALOR\t16\tVALOR *\tF",
                                      "EMPENHADO\t1\tEMPENHADO\tF"});
        // `checkBox` is not part of the column-list text, so it is set on the parsed columns
        // before they are applied.
        cols[2].checkBox = true;
        g.setColumns(cols);
        QAbstractItemModel *m = g.model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->data(m->index(0, 1)).toString(), QString("1.234,56"));
        QCOMPARE(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);
        QCOMPARE(m->data(m->index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->data(m->index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(m->data(m->index(2, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(m->data(m->index(0, 2)).toString().isEmpty());
        QVERIFY(!m->data(m->index(0, 0), Qt::CheckStateRole).isValid());
        // Filtering the dataset changes the model's row count straight away; only TONER starts
        // with T.
        lanc->setFilter("( DESCRICAO like 'T%' )");
        lanc->setFiltered(true);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->data(m->index(0, 0)).toString(), QString("TONER"));
    }

    // A cell is editable only when neither the grid nor its column is read-only.
    void gridCellsEditOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("gridReadOnly");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("editable");
        QTest::newRow("read-only grid") << true << "F" << false;
        QTest::newRow("read-only column") << false << "T" << false;
        QTest::newRow("editable") << false << "F" << true;
    }
    void gridCellsEditOnlyWhenAllowed()
    {
        QFETCH(bool, gridReadOnly);
        QFETCH(QString, flag);
        QFETCH(bool, editable);
        DbGrid g;
        g.setDataSet(lanc.get());
        auto cols = parseGridColumns({"DESCRICAO\t40\tDESCRIÇÃO\t" + flag,
                                      "VALOR\t16\tVALOR\t" + flag, "EMPENHADO\t1\tE\t" + flag});
        cols[2].checkBox = true;
        g.setColumns(cols);
        g.setReadOnly(gridReadOnly);
        QAbstractItemModel *m = g.model();
        QCOMPARE(bool(m->flags(m->index(1, 0)) & Qt::ItemIsEditable), editable);
        QCOMPARE(bool(m->flags(m->index(1, 2)) & Qt::ItemIsUserCheckable), editable);
        // Each `setData` result must equal `editable`, whatever the role or column type.
        QCOMPARE(m->setData(m->index(1, 0), "LAPIS"), editable);
        QCOMPARE(m->setData(m->index(1, 1), "12,5"), editable);
        QCOMPARE(m->setData(m->index(1, 2), int(Qt::Checked), Qt::CheckStateRole), editable);
        if (editable) {
            // Editing row 1 first moves the cursor there and puts the dataset in Edit. "12,5" is
            // read as 1250 cents, and ticking the check box writes 'S'.
            QCOMPARE(lanc->recNo(), 1);
            QCOMPARE(lanc->state(), ClientDataSet::Edit);
            QCOMPARE(lanc->value("DESCRICAO").toString(), QString("LAPIS"));
            QCOMPARE(lanc->fieldByName("VALOR")->asMoney().cents(), qint64(1250));
            QCOMPARE(lanc->value("EMPENHADO").toString(), QString("S"));
            QCOMPARE(m->data(m->index(1, 0)).toString(), QString("LAPIS"));
            // Text that is not an amount is refused and raises exactly one message.
            QVERIFY(!m->setData(m->index(1, 1), "doze"));
            QCOMPARE(msgs->count(), 1);
        } else {
            // A refused edit neither moves the cursor from row 0 nor starts editing.
            QCOMPARE(lanc->state(), ClientDataSet::Browse);
            QCOMPARE(lanc->recNo(), 0);
        }
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_platform_widgets.moc"
