// The screen machinery as a clerk meets it: keys sent to a shown screen in long sequences,
// the keyboard never leaving the screen, the cursor staying where the user was, and a
// screen of another shape (two lists written together) carried by the same controller.
#include "access/UCadSetor.h"
#include "data/PainelConsulta.h"
#include "data/U_Biblioteca.h"
#include "data/UDigitaBusca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "shell/FocusColor.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// A movement-shaped screen: "Consultar"/"Lançar" tabs, the header's code from a procedure,
// and its items, a second list, written in the same transaction as the header.
class TelaRequisicaoTeste : public TFrmCadastro
{
public:
    explicit TelaRequisicaoTeste(Db *db) : TFrmCadastro(config(), db, nullptr)
    {
        itens = addLista(QStringLiteral("tb_itens"),
                         QStringLiteral("SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR"));
        auto *numero = new DbEdit(painelDados());
        numero->setObjectName(QStringLiteral("edit_Nome"));
        numero->bind(dataSet(), QStringLiteral("NUMAUTO"));
        addField(QStringLiteral("Nº REQUISIÇÃO"), numero);
        setNameEdit(numero);
        FormCreate();
    }
    static CadastroConfig config()
    {
        CadastroConfig c;
        c.screenClass = QStringLiteral("TelaRequisicaoTeste");
        c.caption = QStringLiteral("Requisições");
        c.dataSetName = QStringLiteral("tb_autorizacao");
        c.sql = QStringLiteral("SELECT * FROM AUTORIZACAO WHERE CDSETOR = :CODSETOR ORDER BY NUMAUTO");
        c.updateTable = QStringLiteral("AUTORIZACAO");
        c.codeField = QStringLiteral("CDAUTORIZACAO");
        c.codeProcedure = QStringLiteral("INCREMENTA_CD_AUTO");
        c.bySecretariat = true;
        c.gridColumns = {QStringLiteral("NUMAUTO\t10\tNº *\tF")};
        c.requiredText = QStringLiteral("(Número)");
        c.tabConsulta = c.txtConsulta = QStringLiteral("Consultar");
        c.tabCadastro = c.txtCadastro = QStringLiteral("Lançar");
        c.consultaBotoes = false;
        return c;
    }

    ClientDataSet *itens = nullptr;
    // The activity the item names; an unknown one makes the database refuse the item.
    int atividadeDoItem = 1;

protected:
    bool grava() override
    {
        dataSet()->post();
        const qint64 header = dataSet()->value(QStringLiteral("CDAUTORIZACAO")).toLongLong();
        itens->append();
        itens->setValue(QStringLiteral("CDLANCAMENTO"), db()->procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO")));
        itens->setValue(QStringLiteral("CDSETOR"), gCodSetor);
        itens->setValue(QStringLiteral("CDAUTORIZACAO"), header);
        itens->setValue(QStringLiteral("CDATIVIDADE"), atividadeDoItem);
        itens->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("ITEM"));
        itens->post();
        if (Biblioteca::aplicaAtualizacoesJuntas(*db(), {dataSet(), itens}))
            return true;
        // Nothing was written: drop both, as a refused save of one list would.
        itens->cancelUpdates();
        dataSet()->cancelUpdates();
        return false;
    }
};

} // namespace

class TestTela : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<FocusColor> focus;

    template <class Screen> std::unique_ptr<Screen> show(std::unique_ptr<Screen> s)
    {
        s->resize(900, 600);
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            return nullptr;
        if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }))
            return nullptr;
        return s;
    }
    // A key as the user types it: to whatever holds the focus.
    static void key(QWidget *screen, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, Qt::Key(k), mods);
    }
    static void type(QWidget *screen, const QString &text)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : screen, text);
    }
    // The keyboard is inside the screen: on an enabled control of it, or on the screen itself.
    static bool focusInside(QWidget *screen)
    {
        QWidget *f = QApplication::focusWidget();
        return f && (f == screen || screen->isAncestorOf(f)) && f->isEnabled() && f->isVisible();
    }
    QVariant db(const QString &sql) { return t->db().scalar(sql); }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'EDUCACAO');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (3, 'OBRAS')");
        shell = std::make_unique<FakeShell>(t->db());
        focus = std::make_unique<FocusColor>();
        focus->install();
    }
    void cleanup()
    {
        focus.reset();
        shell.reset();
        msgs.reset();
        t.reset();
        TPainelConsulta::campoBusca(QStringLiteral("TFrmCadSetor")).clear();
    }

    // Every state the screen can reach from the keyboard leaves the keyboard inside it:
    // the trial that once left the screen deaf after F7, F8 or Enter.
    void keyboardStaysInsideThroughWholeSequences()
    {
        auto s = show(std::make_unique<TFrmCadSetor>(&t->db()));
        QVERIFY(s);
        QWidget *w = s.get();
        // The list has the keyboard from the start: Down moves the cursor.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->grid()));
        key(w, Qt::Key_Down);
        QTRY_COMPARE(s->dataSet()->recNo(), 1);

        // Insert, type, Enter on the last field, save.
        key(w, Qt::Key_F4);
        QVERIFY(s->dataSet()->isEditing());
        type(w, "cultura");
        key(w, Qt::Key_Return);
        QVERIFY(focusInside(w));
        key(w, Qt::Key_F7);
        QVERIFY(!s->dataSet()->isEditing());
        QTRY_VERIFY(focusInside(w));
        QCOMPARE(db("SELECT COUNT(*) FROM SETOR WHERE NOME = 'CULTURA'").toInt(), 1);

        // Edit and cancel, twice in a row, then edit and save: the keys still arrive.
        for (int i = 0; i < 2; ++i) {
            key(w, Qt::Key_F5);
            QVERIFY(s->dataSet()->isEditing());
            key(w, Qt::Key_F8);
            QVERIFY(!s->dataSet()->isEditing());
            QTRY_VERIFY(focusInside(w));
        }
        key(w, Qt::Key_F5);
        // Alt with a letter no shortcut takes is not typed into the field.
        key(w, Qt::Key_S, Qt::AltModifier);
        type(w, " E LAZER");
        key(w, Qt::Key_F7);
        QTRY_VERIFY(focusInside(w));
        QCOMPARE(db("SELECT COUNT(*) FROM SETOR WHERE NOME = 'CULTURA E LAZER'").toInt(), 1);

        // A refused save (empty name) keeps the edit and the keyboard on the name.
        key(w, Qt::Key_F4);
        key(w, Qt::Key_F7);
        QCOMPARE(msgs->lastText(), QString("Peencha os campos! ((Setor))"));
        QVERIFY(s->dataSet()->isEditing());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("edit_Nome"));
        key(w, Qt::Key_F8);
        QTRY_VERIFY(focusInside(w));

        // Tab switching and back, then a delete answered No and one answered Yes.
        key(w, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Consulta));
        QTRY_VERIFY(focusInside(w));
        msgs->answer(Msg::No);
        key(w, Qt::Key_F6);
        QTRY_VERIFY(focusInside(w));
        const int before = db("SELECT COUNT(*) FROM SETOR").toInt();
        QVERIFY(s->dataSet()->locate("NOME", "OBRAS"));
        msgs->answer(Msg::Yes);
        key(w, Qt::Key_F6);
        QCOMPARE(db("SELECT COUNT(*) FROM SETOR").toInt(), before - 1);
        QTRY_VERIFY(focusInside(w));

        // Search from the keyboard, then clear it with the same key.
        TFrmDigitaBusca::runner = [](const QString &, FieldType, int) { return QStringLiteral("ED%"); };
        s->grid()->setCurrentIndex(s->grid()->model()->index(0, 1));
        key(w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QTRY_VERIFY(focusInside(w));
        key(w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(s->dataSet()->recordCount(), before - 1);
        TFrmDigitaBusca::runner = nullptr;

        // Close from the keyboard while editing: No keeps it open, Yes closes.
        key(w, Qt::Key_F5);
        msgs->answer(Msg::No);
        s->close();
        QVERIFY(s->isVisible());
        QTRY_VERIFY(focusInside(w));
        msgs->answer(Msg::Yes);
        QVERIFY(s->close());
    }

    // Only the focused control is coloured: a field disabled by a save or cancel
    // must not stay light yellow.
    void disabledFieldTurnsWhite_data()
    {
        QTest::addColumn<int>("finish");
        QTest::newRow("F7") << int(Qt::Key_F7);
        QTest::newRow("F8") << int(Qt::Key_F8);
    }
    void disabledFieldTurnsWhite()
    {
        QFETCH(int, finish);
        auto s = show(std::make_unique<TFrmCadSetor>(&t->db()));
        QVERIFY(s);
        key(s.get(), Qt::Key_F4);
        auto *nome = s->findChild<QLineEdit *>("edit_Nome");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nome));
        QCOMPARE(FocusColor::color(nome), FocusColor::focusColor());
        type(s.get(), "X");
        key(s.get(), finish);
        QVERIFY(!nome->isEnabled());
        QCOMPARE(FocusColor::color(nome), FocusColor::leaveColor());
    }

    // After a refused delete or a cancelled insert the cursor is where the user left it.
    void cursorStaysOnTheUsersRow()
    {
        t->execScript("CREATE TABLE REF_SETOR (CD SMALLINT REFERENCES SETOR (CDSETOR))");
        t->execScript("INSERT INTO REF_SETOR VALUES (2)");
        auto s = show(std::make_unique<TFrmCadSetor>(&t->db()));
        QVERIFY(s);
        ClientDataSet *ds = s->dataSet();
        QVERIFY(ds->locate("NOME", "OBRAS"));
        key(s.get(), Qt::Key_F4);
        key(s.get(), Qt::Key_F8);
        QCOMPARE(ds->value("NOME").toString(), QString("OBRAS"));

        QVERIFY(ds->locate("NOME", "EDUCACAO"));
        msgs->answer(Msg::Yes);
        key(s.get(), Qt::Key_F6);
        QCOMPARE(msgs->lastText(), Biblioteca::mensagemIntegridade());
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->value("NOME").toString(), QString("EDUCACAO"));
    }

    // The column Ctrl+F searches stays the one the user moved to, through a filter and its
    // removal, and its title says so.
    void searchColumnKeptAndShown()
    {
        auto s = show(std::make_unique<TFrmCadSetor>(&t->db()));
        QVERIFY(s);
        DbGrid *g = s->grid();
        g->setFocus();
        key(s.get(), Qt::Key_Right);
        QCOMPARE(g->currentColumn(), 1);
        QVERIFY(g->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!g->model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        TFrmDigitaBusca::runner = [](const QString &, FieldType, int) { return QStringLiteral("O%"); };
        key(s.get(), Qt::Key_F, Qt::ControlModifier);
        TFrmDigitaBusca::runner = nullptr;
        QCOMPARE(s->painelConsulta()->text(), QString("( SECRETARIA   =  O )"));
        QTRY_COMPARE(g->currentIndex().column(), 1);
        QCOMPARE(g->currentColumn(), 1);
        key(s.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(s->dataSet()->recordCount(), 3);
        QTRY_COMPARE(g->currentIndex().column(), 1);
    }

    // Activation hides the master user's chooser; closing shows it again.
    void chooserFollowsTheScreen()
    {
        gUsuarioMaster = true;
        auto s = show(std::make_unique<TFrmCadSetor>(&t->db()));
        QVERIFY(s);
        QTRY_VERIFY(!shell->chooserVisible);
        s->close();
        QVERIFY(shell->chooserVisible);
    }

    // Another shape on the same controller: "Consultar"/"Lançar", a procedure code, and
    // two lists that reach the database together or not at all.
    void movementShapeWritesTwoListsInOneTransaction()
    {
        t->execScript("INSERT INTO GRUPOATIV (CDGRUPO, NOME, CDSETOR) VALUES (1, 'G', 1);"
                      "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (1, 'A', 1, 1)");
        auto s = show(std::make_unique<TelaRequisicaoTeste>(&t->db()));
        QVERIFY(s);
        QCOMPARE(s->findChild<QPushButton *>("txtConsulta")->text(), QString("Consultar"));
        QCOMPARE(s->pageControl()->tabText(1), QString::fromUtf8("Lançar"));
        QVERIFY(!s->button("Adicionar"));

        key(s.get(), Qt::Key_F4);
        const qint64 first = s->dataSet()->value("CDAUTORIZACAO").toLongLong();
        QVERIFY(first > 0);
        type(s.get(), "R-1");
        key(s.get(), Qt::Key_F7);
        QVERIFY(!s->dataSet()->isEditing());
        QCOMPARE(db("SELECT COUNT(*) FROM AUTORIZACAO").toInt(), 1);
        QCOMPARE(db("SELECT COUNT(*) FROM LANCAMENTO WHERE CDAUTORIZACAO = " + QString::number(first)).toInt(), 1);

        // The item is refused (unknown activity): the header is not written either.
        s->atividadeDoItem = 999;
        key(s.get(), Qt::Key_F4);
        QVERIFY(s->dataSet()->value("CDAUTORIZACAO").toLongLong() > first);
        type(s.get(), "R-2");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->lastText(), Biblioteca::mensagemIntegridade());
        QCOMPARE(db("SELECT COUNT(*) FROM AUTORIZACAO").toInt(), 1);
        QCOMPARE(db("SELECT COUNT(*) FROM LANCAMENTO").toInt(), 1);
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QVERIFY(!s->itens->hasPendingChanges());
        QTRY_VERIFY(focusInside(s.get()));
    }
};

QTEST_MAIN(TestTela)
#include "tst_tela.moc"
