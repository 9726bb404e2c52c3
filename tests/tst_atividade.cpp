/*
 * Drives the activity screen and its spending-limit variant through keys, mouse clicks and hooked
 * dialogs, and checks both what the screens show and what the ATIVIDADE table holds. init gives
 * each case a fresh database with secretariats 1 and 2 and a GERAL row whose limit setting is 'N'.
 * It also adds groups 1 and 2 for secretariat 1 and group 3 for secretariat 2, creates the shell
 * and makes secretariat 1 current. cleanup clears the static dialog hooks and releases the shell,
 * messages and database in that order. Cases fed by ambas run once on each screen.
 */
#include "data/MenuContexto.h"
#include "data/UDigitaBusca.h"
#include "master/UCadAtividade.h"
#include "master/UCadAtividadeGastoTot.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class TestAtividade : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Cases read count() and shown() from it to prove that no message appeared, or exactly one
    // warning did.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<FakeShell> shell;

    // limite picks the limit screen, a TFrmCadAtividadeGastoTot, over the plain one. The screen is
    // shown and activated so that key clicks reach its focused control. A failed activation only
    // warns, and the case goes on.
    std::unique_ptr<TFrmCadAtividade> abre(bool limite)
    {
        std::unique_ptr<TFrmCadAtividade> s(limite ? new TFrmCadAtividadeGastoTot(&t->db())
                                                   : new TFrmCadAtividade(&t->db()));
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    // Sends to the focused widget as a keyboard would, falling back to the screen itself when
    // nothing has focus.
    static void tecla(QWidget *screen, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, k, m);
    }
    // Typed key by key into the focused control; accented letters as a keyboard sends them.
    static void digita(const QString &texto)
    {
        // ASCII characters go through keyClick. Any other character goes as a key event whose key
        // code is its upper-case code point and whose text is the character itself.
        for (QChar c : texto) {
            if (c.unicode() < 0x80)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
        }
    }
    // The value of a one-value query, read straight from the database and not from the screen's
    // copy.
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    // The limit setting as the main window read it at start-up.
    void limite(const QVariant &valor)
    {
        // The shell is dropped first and made again after the update, so the shell the screens use
        // is one built after the new value was stored.
        shell.reset();
        t->db().exec("UPDATE GERAL SET USA_LIMITE_ATIVIDADE = :V", {{"V", valor}});
        shell = std::make_unique<FakeShell>(t->db());
    }
    // The enabled items of the grid's menu as it would open now.
    static QStringList habilitados(TFrmCadAtividade &s)
    {
        // Items are identified by objectName, and separators are skipped.
        QStringList on;
        for (QAction *a : s.menuGrid()->prepara()->actions())
            if (!a->isSeparator() && a->isEnabled())
                on << a->objectName();
        return on;
    }
    // The grid's cursor on the row of that name, moved there with the keyboard.
    static void vaiPara(TFrmCadAtividade &s, const QString &nome)
    {
        // Ctrl+Home goes to the first row, then Down moves one row at a time, at most recordCount
        // steps. A name that is not there stops at the last row, and the QCOMPARE fails and
        // returns from this helper.
        s.grid()->setFocus();
        tecla(&s, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < s.dataSet()->recordCount() && s.dataSet()->value("NOME") != nome; ++i)
            tecla(&s, Qt::Key_Down);
        QCOMPARE(s.dataSet()->value("NOME").toString(), nome);
    }
    // Data for cases run on both screens: "atividade" with limite false and "limite" with limite
    // true.
    static void ambas()
    {
        QTest::addColumn<bool>("limite");
        QTest::newRow("atividade") << false;
        QTest::newRow("limite") << true;
    }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        // The master rows every case starts from. Only groups 1 and 2 belong to secretariat 1.
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
                      "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'N');"
                      "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (1, 1, 'CUSTEIO');"
                      "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (2, 1, 'INVESTIMENTO');"
                      "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (3, 2, 'DE OBRAS')");
        shell = std::make_unique<FakeShell>(t->db());
        // Secretariat 1 is the session's, so lists and group choices hold its rows only, for
        // example the two groups counted in grupoParaAsMarcadasVisiveis.
        gCodSetor = 1;
    }
    void cleanup()
    {
        // The hooks are static, so they are cleared here to keep them from carrying over to the
        // next case. The shell goes before the database it was built on.
        DbLookupDialog::setRunHook({});
        TFrmDigitaBusca::runner = nullptr;
        shell.reset();
        msgs.reset();
        t.reset();
    }

    // Each screen gets four rows. With no activity, nothing is enabled. "N" and an empty mark both
    // enable marking, and "S" enables unmarking. DefinirGrupo is enabled whenever a row exists.
    void menuHabilitadoAoAbrir_data()
    {
        QTest::addColumn<bool>("limite");
        QTest::addColumn<QString>("marcar"); // null: empty list
        QTest::addColumn<QStringList>("itens");
        for (bool limite : {false, true}) {
            const char *tela = limite ? "limite" : "atividade";
            QTest::addRow("%s vazia", tela) << limite << QString() << QStringList();
            QTest::addRow("%s nao marcada", tela)
                << limite << "N" << QStringList{"MarcarAtividade", "DefinirGrupo"};
            QTest::addRow("%s sem marca", tela)
                << limite << "" << QStringList{"MarcarAtividade", "DefinirGrupo"};
            QTest::addRow("%s marcada", tela)
                << limite << "S" << QStringList{"DesmarcarAtividade", "DefinirGrupo"};
        }
    }
    void menuHabilitadoAoAbrir()
    {
        QFETCH(bool, limite);
        QFETCH(QString, marcar);
        QFETCH(QStringList, itens);
        // A null QString means no row at all. An empty but non-null one inserts a row whose MARCAR
        // is bound empty, which is the "sem marca" case.
        if (!marcar.isNull())
            t->db().exec("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, MARCAR) VALUES (1, 'A', 1, :M)",
                         {{"M", marcar.isEmpty() ? QVariant() : QVariant(marcar)}});
        auto s = abre(limite);
        QStringList textos;
        // The menu's items and their order are the same whatever the state; only which ones are
        // enabled changes.
        for (QAction *a : s->menuGrid()->prepara()->actions())
            textos << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(textos, QStringList({"Marcar Atividade", "Desmarcar Atividade", "-",
                                      "Definir Grupo p/ Atividades Marcadas"}));
        QCOMPARE(habilitados(*s), itens);
        // Worked out again at each opening: marking flips the two.
        if (s->menuGrid()->executa("MarcarAtividade"))
            QCOMPARE(habilitados(*s), QStringList({"DesmarcarAtividade", "DefinirGrupo"}));
        else if (s->menuGrid()->executa("DesmarcarAtividade"))
            QCOMPARE(habilitados(*s), QStringList({"MarcarAtividade", "DefinirGrupo"}));
        // The menu opens from the keyboard too, as the rules say now.
        s->grid()->setFocus();
        QStringList aberto;
        // The timer fires after the key below has opened the popup. It collects the enabled items
        // and closes the menu so the key click can return. If no popup opens, aberto stays empty.
        QTimer::singleShot(0, [&] {
            if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : m->actions())
                    if (!a->isSeparator() && a->isEnabled())
                        aberto << a->objectName();
                m->close();
            }
        });
        tecla(s.get(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(aberto, habilitados(*s));
    }

    // Three marked, one of them hidden by a search: the two shown take the group and lose the
    // mark; the hidden one keeps both, its mark written along with the others.
    void grupoParaAsMarcadasVisiveis_data() { ambas(); }
    // PEDRA is in group 1 and is never marked. The search "P%" keeps PAPEL, PINTURA and PEDRA and
    // hides LIMPEZA. The dialog hook picks group 2, so the two shown marked rows become "2/N",
    // LIMPEZA stays "1/S" and PEDRA stays "1/".
    void grupoParaAsMarcadasVisiveis()
    {
        QFETCH(bool, limite);
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (1, 'PAPEL', 1, 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (2, 'PINTURA', 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (3, 'LIMPEZA', 1, 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (4, 'PEDRA', 1, 1)");
        auto s = abre(limite);
        for (const char *nome : {"PAPEL", "PINTURA", "LIMPEZA"}) {
            vaiPara(*s, nome);
            QVERIFY(s->menuGrid()->executa("MarcarAtividade"));
        }
        // Marking touches only the screen's copy, so the table still has no 'S'.
        QCOMPARE(db("SELECT COUNT(*) FROM ATIVIDADE WHERE MARCAR = 'S'").toInt(), 0);
        QCOMPARE(s->grid()->model()->index(s->dataSet()->recNo(), 0).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        // The search is cleared first, and the runner stands in for the search dialog by returning
        // the pattern.
        TFrmCadastro::campoBusca(s->objectName()).clear();
        TFrmDigitaBusca::runner = [](const QString &, FieldType, int) { return QString("P%"); };
        s->GridTitleButtonClick("NOME");
        QCOMPARE(s->dataSet()->recordCount(), 3);
        QString titulo;
        int listados = 0;
        DbLookupDialog::setRunHook([&](DbLookupDialog &d) {
            titulo = d.windowTitle();
            listados = d.matchCount();
            return d.selectKey(2);
        });
        QVERIFY(s->menuGrid()->executa("DefinirGrupo"));
        QCOMPARE(titulo, QString("ESCOLHA O GRUPO"));
        // Group 3 belongs to secretariat 2, so only groups 1 and 2 are offered.
        QCOMPARE(listados, 2); // this secretariat's groups only
        QCOMPARE(msgs->count(), 0);
        // Formats a row as "group/mark", with 0 for no group and an empty mark for NULL. PINTURA
        // had no group, so it starts as "0/" before the group is applied.
        const auto linha = [&](int cd) {
            return db(QStringLiteral("SELECT COALESCE(CDGRUPO, 0) || '/' || COALESCE(TRIM(MARCAR), '') "
                                     "FROM ATIVIDADE WHERE CDATIVIDADE = %1").arg(cd)).toString();
        };
        QCOMPARE(linha(1), QString("2/N"));
        QCOMPARE(linha(2), QString("2/N"));
        QCOMPARE(linha(3), QString("1/S"));
        QCOMPARE(linha(4), QString("1/"));
        QVERIFY(!s->dataSet()->hasPendingChanges());
        vaiPara(*s, "PINTURA");
        // Column 2 of the grid shows the group's name, not its code.
        QCOMPARE(s->grid()->model()->index(s->dataSet()->recNo(), 2).data().toString(), QString("INVESTIMENTO"));
        QCOMPARE(s->grid()->model()->index(s->dataSet()->recNo(), 0).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
    }

    // The hook returning false stands for a cancelled choice: the group stays 1, the mark stays in
    // the copy, and MARCAR in the table stays without a value.
    void escolhaCanceladaNaoMudaNada()
    {
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (1, 'PAPEL', 1, 1)");
        auto s = abre(false);
        QVERIFY(s->menuGrid()->executa("MarcarAtividade"));
        DbLookupDialog::setRunHook([](DbLookupDialog &) { return false; });
        QVERIFY(s->menuGrid()->executa("DefinirGrupo"));
        QCOMPARE(s->dataSet()->value("CDGRUPO").toInt(), 1);
        QVERIFY(s->dataSet()->fieldByName("MARCAR")->asBool());
        QCOMPARE(db("SELECT COALESCE(TRIM(MARCAR), '') FROM ATIVIDADE").toString(), QString());
    }

    // Marks live in the copy: the next save writes them, closing first forgets them.
    void marcasAteAProximaGravacao_data()
    {
        QTest::addColumn<bool>("grava");
        QTest::newRow("fecha sem gravar") << false;
        QTest::newRow("grava outra") << true;
    }
    // With grava, row B is edited with F5, "2" is typed after End, and F7 saves. That save also
    // writes A's mark, so the table gets 'S'. Without it, closing drops the mark and the table
    // keeps no value.
    void marcasAteAProximaGravacao()
    {
        QFETCH(bool, grava);
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (1, 'A', 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (2, 'B', 1)");
        {
            auto s = abre(false);
            vaiPara(*s, "A");
            QVERIFY(s->menuGrid()->executa("MarcarAtividade"));
            if (grava) {
                vaiPara(*s, "B");
                tecla(s.get(), Qt::Key_F5);
                tecla(s.get(), Qt::Key_End);
                digita("2");
                tecla(s.get(), Qt::Key_F7);
            }
            QVERIFY(s->close());
            // Closing with unsaved marks raises no question.
            QCOMPARE(msgs->count(), 0); // nothing asked
        }
        QCOMPARE(db("SELECT COALESCE(TRIM(MARCAR), '') FROM ATIVIDADE WHERE CDATIVIDADE = 1").toString(),
                 QString(grava ? "S" : ""));
        auto s = abre(false);
        vaiPara(*s, "A");
        QCOMPARE(s->dataSet()->fieldByName("MARCAR")->asBool(), grava);
    }

    // Only an upper-case "S" shows the limit. Lower case, empty and null all hide it.
    void limiteSoComAConfiguracaoS_data()
    {
        QTest::addColumn<QVariant>("configuracao");
        QTest::addColumn<bool>("mostra");
        QTest::newRow("S") << QVariant("S") << true;
        QTest::newRow("N") << QVariant("N") << false;
        QTest::newRow("s") << QVariant("s") << false;
        QTest::newRow("vazia") << QVariant("") << false;
        QTest::newRow("nula") << QVariant() << false;
    }
    void limiteSoComAConfiguracaoS()
    {
        QFETCH(QVariant, configuracao);
        QFETCH(bool, mostra);
        limite(configuracao);
        {
            // The limit screen shows its own field whatever the setting.
            auto l = abre(true);
            // F4 starts a new row, as in novaAtividadeComLimite, so the limit field is shown on an
            // empty form.
            tecla(l.get(), Qt::Key_F4);
            auto *gasto = l->findChild<DbMoneyEdit *>("edit_GASTOTOT");
            QVERIFY(gasto && gasto->isVisible());
        }
        auto s = abre(false);
        tecla(s.get(), Qt::Key_F4);
        auto *campo = s->painelDados()->findChild<QWidget *>("edit_GASTOTOT");
        QCOMPARE(campo && campo->isVisible(), mostra);
        QStringList rotulos;
        for (QLabel *l : s->painelDados()->findChildren<QLabel *>())
            if (l->isVisible())
                rotulos << l->text();
        QCOMPARE(rotulos.contains("LIMITE DE GASTO "), mostra);
        if (mostra) {
            // On the plain screen the limit is a label showing the default with Brazilian
            // grouping, and it is kept out of the Tab order.
            QCOMPARE(qobject_cast<QLabel *>(campo)->text(), QString("1.000.000,00"));
            QVERIFY(!(campo->focusPolicy() & Qt::TabFocus));
        }
    }

    // Every new activity starts with the limit, shown or not.
    void novaAtividadeComLimite_data() { ambas(); }
    // Saving a new row with only a name stores 1000000.00 as the limit, no group (shown as 0) and
    // no mark (shown as empty), on both screens.
    void novaAtividadeComLimite()
    {
        QFETCH(bool, limite);
        auto s = abre(limite);
        tecla(s.get(), Qt::Key_F4);
        digita("nova");
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT CAST(GASTOTOT AS VARCHAR(30)) || '/' || COALESCE(CDGRUPO, 0) || '/' "
                    "|| COALESCE(TRIM(MARCAR), '') FROM ATIVIDADE").toString(),
                 QString("1000000.00/0/"));
    }

    // Values are typed with a decimal comma, stored with a dot and two decimals, and shown with
    // "R$" and dot grouping. For example, "-5,5" is stored as -5.50 and shown as "R$ -5,50".
    void limiteDigitadoExato_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("um centavo") << "0,01" << "0.01" << "R$ 0,01";
        QTest::newRow("o maior") << "9999999999999,99" << "9999999999999.99" << "R$ 9.999.999.999.999,99";
        QTest::newRow("zero") << "0" << "0.00" << "R$ 0,00";
        QTest::newRow("negativo") << "-5,5" << "-5.50" << "R$ -5,50";
    }
    void limiteDigitadoExato()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(QString, mostrado);
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (1, 'A', 1, 10)");
        {
            auto s = abre(true);
            auto *gasto = s->findChild<DbMoneyEdit *>("edit_GASTOTOT");
            // F5 edits the row, and two Tabs bring focus from the first field to the limit field.
            tecla(s.get(), Qt::Key_F5);
            tecla(s.get(), Qt::Key_Tab);
            tecla(s.get(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), gasto);
            QCOMPARE(gasto->text(), QString("10,00")); // plain while editing
            // Selecting all first makes the typed text replace "10,00" instead of being added to
            // it.
            gasto->selectAll();
            digita(digitado);
            tecla(s.get(), Qt::Key_F7);
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(gasto->text(), mostrado);
        }
        // Read after the screen is closed. Reopening must show the same formatted text.
        QCOMPARE(db("SELECT CAST(GASTOTOT AS VARCHAR(30)) FROM ATIVIDADE").toString(), gravado);
        auto s = abre(true);
        tecla(s.get(), Qt::Key_F5);
        QCOMPARE(s->findChild<DbMoneyEdit *>("edit_GASTOTOT")->text(), mostrado);
    }

    // A non-numeric limit gives exactly one warning, leaves the copy in Edit and keeps 10.00 in
    // the table.
    void limiteNaoNumericoRecusado()
    {
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (1, 'A', 1, 10)");
        auto s = abre(true);
        tecla(s.get(), Qt::Key_F5);
        auto *gasto = s->findChild<DbMoneyEdit *>("edit_GASTOTOT");
        gasto->setFocus();
        gasto->selectAll();
        digita("dez");
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Edit);
        QCOMPARE(db("SELECT CAST(GASTOTOT AS VARCHAR(30)) FROM ATIVIDADE").toString(), QString("10.00"));
    }

    void enterNaLista_data() { ambas(); }
    // On the plain screen, Enter on row B starts editing it and moves to page 1. On the limit
    // screen, Enter leaves the list as it was, on page 0 and not editing.
    void enterNaLista()
    {
        QFETCH(bool, limite);
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (1, 'A', 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (2, 'B', 1)");
        auto s = abre(limite);
        s->grid()->setFocus();
        tecla(s.get(), Qt::Key_Down);
        tecla(s.get(), Qt::Key_Return);
        QCOMPARE(s->dataSet()->isEditing(), !limite);
        QCOMPARE(s->pageControl()->currentIndex(), limite ? 0 : 1);
        if (!limite)
            QCOMPARE(s->dataSet()->value("NOME").toString(), QString("B"));
    }

    // The limit screen's move buttons follow the position, as the navigator's own do.
    void botoesDeMovimentoDoLimite()
    {
        // One character per button, in the order first, previous, next, last; "0011" means the
        // cursor is on the first of several rows.
        const auto estado = [](TFrmCadastro &s) {
            QString e;
            for (const char *b : {"Primeiro", "Anterior", "Proximo", "Ultimo"})
                e += s.button(b)->isEnabled() ? '1' : '0';
            return e;
        };
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (1, 'A', 1)");
        {
            auto s = abre(true);
            QCOMPARE(estado(*s), QString("0000"));
            tecla(s.get(), Qt::Key_F5);
            // With a single row, nothing is enabled before, during or after the edit.
            tecla(s.get(), Qt::Key_F8);
            QCOMPARE(estado(*s), QString("0000")); // one row: nowhere to go
        }
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (2, 'B', 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (3, 'C', 1)");
        auto s = abre(true);
        QCOMPARE(estado(*s), QString("0011"));
        QTest::mouseClick(s->button("Proximo"), Qt::LeftButton);
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("B"));
        QCOMPARE(estado(*s), QString("1111"));
        QTest::mouseClick(s->button("Ultimo"), Qt::LeftButton);
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("C"));
        QCOMPARE(estado(*s), QString("1100"));
        tecla(s.get(), Qt::Key_F5);
        // While editing, all four buttons are disabled. Saving with F7 brings back the state for
        // the last row.
        QCOMPARE(estado(*s), QString("0000"));
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(estado(*s), QString("1100"));
        QTest::mouseClick(s->button("Primeiro"), Qt::LeftButton);
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("A"));
        QCOMPARE(estado(*s), QString("0011"));
    }

    // The group field: a key opens the choice, the code is stored and the name shown, and no
    // key empties it.
    void grupoNoCadastro_data() { ambas(); }
    // Tab after F5 reaches the group lookup. Typing "i" opens the choice with the search
    // upper-cased to "I". The hook accepts only when the search leaves one match, and the stored 2
    // shows the choice was INVESTIMENTO. Delete and Backspace then leave the code unchanged, and
    // the save writes it.
    void grupoNoCadastro()
    {
        QFETCH(bool, limite);
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (1, 'A', 1)");
        auto s = abre(limite);
        tecla(s.get(), Qt::Key_F5);
        tecla(s.get(), Qt::Key_Tab);
        auto *grupo = s->findChild<DbLookupCombo *>("Lkp_grupo");
        QCOMPARE(QApplication::focusWidget(), grupo);
        QString titulo, busca;
        DbLookupDialog::setRunHook([&](DbLookupDialog &d) {
            titulo = d.windowTitle();
            busca = d.searchEdit()->text();
            return d.matchCount() == 1;
        });
        digita("i");
        QCOMPARE(titulo, QString("ESCOLHA O GRUPO"));
        QCOMPARE(busca, QString("I"));
        QCOMPARE(s->dataSet()->value("CDGRUPO").toInt(), 2);
        QCOMPARE(grupo->text(), QString("INVESTIMENTO"));
        tecla(s.get(), Qt::Key_Delete);
        tecla(s.get(), Qt::Key_Backspace);
        QCOMPARE(s->dataSet()->value("CDGRUPO").toInt(), 2);
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(db("SELECT CDGRUPO FROM ATIVIDADE").toInt(), 2);
        // After saving, the grid's group column shows the chosen group's name.
        QCOMPARE(s->grid()->model()->index(0, 2).data().toString(), QString("INVESTIMENTO"));
    }
};

// QtTest runs each private slot as a case, calling init before it and cleanup after it.
QTEST_MAIN(TestAtividade)
#include "tst_atividade.moc"
