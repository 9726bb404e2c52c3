/*
 * Tests the all-users screen TFrmCadSetorUsuario and the own-user screen TFrmCadUsuario against a
 * seeded database. The seed holds three secretariats, two groups and five users with codes 1, 2,
 * 4, 5 and 6. Before each test, init resets the session and builds a new database, FakeShell and
 * message recorder. Helpers type into edits, type over a selection, or fill a lookup through its
 * F2 dialog with a run hook that selects a key, so every field is filled the way a user would fill
 * it. The own-user tests set gCodUsuario and gCodSetor before opening, because that screen lists
 * only the matching user.
 */
#include "access/UCadSetorUsuario.h"
#include "access/UCadUsuario.h"
#include "data/UDigitaBusca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// ANA is a master of EDUCACAO; users 4 and 5 already share the login DUP; user 6 has no group.
const char *const kSeed =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'EDUCACAO');"
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (3, 'SANEAMENTO');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'OPERADORES');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'GERENTES');"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (1, 1, 'JOSE', 'JOSE', 'A', 'N', 'S', 1);"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (2, 2, 'ANA', 'ANA', 'B', 'S', 'N', 2);"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (4, 1, 'PRIMEIRO', 'DUP', 'C', 'N', 'S', 3);"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (5, 1, 'SEGUNDO', 'DUP', 'D', 'N', 'S', 3);"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (6, NULL, 'SEM GRUPO', 'SG', 'E', 'N', 'S', 1)";

// Prompt from the all-users screen when any required field is empty. It lists five captions, while
// TFrmCadUsuario's prompt omits Secretaria.
const QString kRequerido = QStringLiteral("Peencha os campos! ((Nome, Secretaria, Grupo, Login, Senha))");

} // namespace

class TestCadUsuario : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<ScriptedMessages> msgs;

    // Same show, activate and wait sequence as in the secretariat tests, templated so it serves
    // both screen classes.
    template <typename Screen>
    std::unique_ptr<Screen> openScreen()
    {
        auto s = std::make_unique<Screen>(&t->db());
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    static void key(QWidget *screen, Qt::Key k)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, k);
    }
    // Focuses the widget first so that keyClicks lands where a user would type. The text is
    // appended to whatever the widget already holds.
    static void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // Selects what the edit holds and types over it.
    static void retype(QLineEdit *w, const QString &text)
    {
        w->setFocus();
        w->selectAll();
        QTest::keyClicks(w, text);
    }
    // Picks a row in a lookup's dialog from the keyboard (F2), as the user would.
    static void pick(DbLookupCombo *combo, int code)
    {
        DbLookupDialog::setRunHook([code](DbLookupDialog &d) { return d.selectKey(code); });
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_F2);
        DbLookupDialog::setRunHook({});
    }
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    // The seed has 5 users, so any count other than 5 after a refused save means a row leaked in.
    int users() { return db("SELECT COUNT(*) FROM USUARIO").toInt(); }

private slots:
    // The session is reset before the database is built. The shell is then created on the seeded
    // database.
    void init()
    {
        resetSession();
        t = std::make_unique<TestDb>();
        t->execScript(QString::fromLatin1(kSeed));
        shell = std::make_unique<FakeShell>(t->db());
        msgs = std::make_unique<ScriptedMessages>();
    }
    // Both hooks are reset here as well, so a test that stops early does not leave a stubbed
    // prompt or dialog behind.
    void cleanup()
    {
        TFrmDigitaBusca::runner = nullptr;
        DbLookupDialog::setRunHook({});
        msgs.reset();
        shell.reset();
        t.reset();
    }

    // ---- all users ----------------------------------------------------------------

    void listShowsEveryUserWithNames()
    {
        // All five seeded users are listed. Setor and Grupo are columns that show names looked up
        // from the codes.
        auto s = openScreen<TFrmCadSetorUsuario>();
        QCOMPARE(s->windowTitle(), QStringLiteral("Manutenção de Usuários e Setores"));
        QCOMPARE(s->dataSet()->recordCount(), 5);
        DbGrid *g = s->grid();
        QCOMPARE(g->columnTitle("NOME"), QStringLiteral("NOME *"));
        QCOMPARE(g->columnTitle("Setor"), QStringLiteral("SECRETARIA *"));
        QCOMPARE(g->columnTitle("Grupo"), QStringLiteral("GRUPO"));
        QCOMPARE(g->columnTitle("MARTER"), QStringLiteral("MASTER"));
        QVERIFY(s->dataSet()->locate("CDUSUARIO", 2));
        // The cursor's recNo is used directly as the grid row for reading cells.
        const int row = s->dataSet()->recNo();
        auto cell = [&](const char *field, int role) {
            return g->model()->index(row, g->columnOf(field)).data(role);
        };
        QCOMPARE(cell("Setor", Qt::DisplayRole).toString(), QStringLiteral("EDUCACAO"));
        QCOMPARE(cell("Grupo", Qt::DisplayRole).toString(), QStringLiteral("GERENTES"));
        // ANA has MARTER 'S' and HABILITADO 'N', which the grid shows as Checked and Unchecked.
        QCOMPARE(cell("MARTER", Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(cell("HABILITADO", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // A user without a group shows an empty name.
        QVERIFY(s->dataSet()->locate("CDUSUARIO", 6));
        // User 6 has a NULL CDGRUPO, so the group name cell is empty.
        QCOMPARE(g->model()->index(s->dataSet()->recNo(), g->columnOf("Grupo")).data().toString(), QString());
    }

    void secretariatColumnSearchesButDoesNotSort()
    {
        TFrmDigitaBusca::runner = [](const QString &, FieldType, int) { return QStringLiteral("SA%"); };
        auto s = openScreen<TFrmCadSetorUsuario>();
        // A title click on Setor still runs the search with "SA%", but sorting by that column is
        // refused with one Warning.
        s->GridTitleButtonClick("Setor");
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(msgs->lastText(), QStringLiteral("Não é possível ordenar por esta Coluna!"));
        // SAUDE and SANEAMENTO remain.
        QStringList kept;
        // forEachRow walks the rows left by the filter, read through valueAt. Users in SAUDE (1)
        // and SANEAMENTO (3) remain, while ANA from EDUCACAO (2) is gone.
        s->dataSet()->forEachRow([&](int phys) {
            kept << s->dataSet()->valueAt(phys, s->dataSet()->fieldIndex("NOME")).toString();
        });
        kept.sort();
        QCOMPARE(kept, (QStringList{"JOSE", "PRIMEIRO", "SEGUNDO", "SEM GRUPO"}));
        QCOMPARE(s->painelConsulta()->text(), QStringLiteral("( SECRETARIA   =  SA )"));
        // The group column is not searchable.
        s->GridTitleButtonClick("Grupo");
        QVERIFY(msgs->lastText().startsWith(QStringLiteral("Não é possivel localizar por este dado!")));
    }

    void newUserIsEnabledAndNotMaster()
    {
        auto s = openScreen<TFrmCadSetorUsuario>();
        // The highest seeded code is 6, so the new user gets 7. MARTER defaults to N and
        // HABILITADO to S, while both lookups start NULL.
        key(s.get(), Qt::Key_F4);
        QCOMPARE(s->dataSet()->value("CDUSUARIO").toInt(), 7);
        QCOMPARE(s->dataSet()->value("MARTER").toString(), QStringLiteral("N"));
        QCOMPARE(s->dataSet()->value("HABILITADO").toString(), QStringLiteral("S"));
        QVERIFY(s->dataSet()->value("CDSETOR").isNull());
        QVERIFY(s->dataSet()->value("CDGRUPO").isNull());
        QVERIFY(!s->findChild<DbCheckBox *>("CheckBox_Master")->isChecked());
        QVERIFY(s->findChild<DbCheckBox *>("CheckBox_Habilitado")->isChecked());
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget *>("edit_Nome"));

        type(s->findChild<QWidget *>("edit_Nome"), "carlos");
        pick(s->Cbox_Setor(), 2);
        pick(s->CBox_Grupo(), 1);
        QCOMPARE(s->Cbox_Setor()->text(), QStringLiteral("EDUCACAO"));
        type(s->Edit_Login(), "carlos");
        type(s->Edit_senha(), "abc1");
        QCOMPARE(s->Edit_senha()->echoMode(), QLineEdit::Password);
        QCOMPARE(s->Edit_senha()->styleSheet(), QStringLiteral("lineedit-password-character: 42"));
        // The password edit echoes masked characters, so the displayed text differs from the real
        // text.
        QVERIFY(s->Edit_senha()->displayText() != s->Edit_senha()->text());
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        const QVariantMap row = t->db().rows("SELECT * FROM USUARIO WHERE CDUSUARIO = 7").value(0);
        QCOMPARE(row.value("NOME").toString(), QStringLiteral("CARLOS"));
        QCOMPARE(row.value("LOGIN").toString(), QStringLiteral("CARLOS"));
        // Every text field is stored upper-cased, the password included: "abc1" becomes ABC1.
        QCOMPARE(row.value("SENHA").toString(), QStringLiteral("ABC1"));
        QCOMPARE(row.value("CDSETOR").toInt(), 2);
        QCOMPARE(row.value("CDGRUPO").toInt(), 1);
        QCOMPARE(row.value("MARTER").toString(), QStringLiteral("N"));
        QCOMPARE(row.value("HABILITADO").toString(), QStringLiteral("S"));
    }

    void everyFieldIsRequired_data()
    {
        QTest::addColumn<QString>("missing");
        for (const char *f : {"NOME", "CDSETOR", "CDGRUPO", "LOGIN", "SENHA"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    // Each data row leaves out exactly one field. Any single gap gives the same full prompt, sends
    // focus back to the name edit, keeps the edit open and stores nothing.
    void everyFieldIsRequired()
    {
        QFETCH(QString, missing);
        auto s = openScreen<TFrmCadSetorUsuario>();
        key(s.get(), Qt::Key_F4);
        if (missing != "NOME")
            type(s->findChild<QWidget *>("edit_Nome"), "carlos");
        if (missing != "CDSETOR")
            pick(s->Cbox_Setor(), 1);
        if (missing != "CDGRUPO")
            pick(s->CBox_Grupo(), 1);
        if (missing != "LOGIN")
            type(s->Edit_Login(), "carlos");
        if (missing != "SENHA")
            type(s->Edit_senha(), "x");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        QCOMPARE(msgs->lastText(), kRequerido);
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget *>("edit_Nome"));
        QVERIFY(s->dataSet()->isEditing());
        QCOMPARE(users(), 5);
    }

    // User 6 has no group, so saving the unchanged row is refused. After picking group 2 the save
    // goes through, and the message count stays at the single refusal.
    void userWithoutGroupMustGetOne()
    {
        auto s = openScreen<TFrmCadSetorUsuario>();
        QVERIFY(s->dataSet()->locate("CDUSUARIO", 6));
        key(s.get(), Qt::Key_F5);
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->lastText(), kRequerido);
        pick(s->CBox_Grupo(), 2);
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(db("SELECT CDGRUPO FROM USUARIO WHERE CDUSUARIO = 6").toInt(), 2);
    }

    void listsCannotBeClearedByAKey_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("key");
        QTest::newRow("secretariat, Delete") << "Cbox_Setor" << int(Qt::Key_Delete);
        QTest::newRow("group, Backspace") << "CBox_Grupo" << int(Qt::Key_Backspace);
    }
    // User 1 has sector 1 and group 1. Delete or Backspace on a focused lookup must keep both its
    // value and its shown text.
    void listsCannotBeClearedByAKey()
    {
        QFETCH(QString, combo);
        QFETCH(int, key);
        auto s = openScreen<TFrmCadSetorUsuario>();
        QVERIFY(s->dataSet()->locate("CDUSUARIO", 1));
        TestCadUsuario::key(s.get(), Qt::Key_F5);
        auto *c = s->findChild<DbLookupCombo *>(combo);
        c->setFocus();
        QTest::keyClick(c, Qt::Key(key));
        QCOMPARE(c->value().toInt(), 1);
        QVERIFY(!c->text().isEmpty());
    }

    void loginOfAnotherUserIsRefused_data()
    {
        // A user value of 0 means a new row, inserted through F4, which will get code 7.
        QTest::addColumn<int>("user"); // 0: a new one
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new user, taken login") << 0 << "JOSE" << true;
        QTest::newRow("new user, free login") << 0 << "JOSEF" << false;
        QTest::newRow("edit, taken login") << 1 << "ANA" << true;
        QTest::newRow("edit, own login kept") << 1 << "JOSE" << false;
        // Users 4 and 5 already hold DUP. User 1 moving to DUP is refused, while user 4 keeping
        // DUP is allowed, so only a login held by another row and changed on this row is refused.
        QTest::newRow("edit, joining a shared login") << 1 << "DUP" << true;
        QTest::newRow("edit, already shared login kept") << 4 << "DUP" << false;
    }
    void loginOfAnotherUserIsRefused()
    {
        QFETCH(int, user);
        QFETCH(QString, login);
        QFETCH(bool, refused);
        auto s = openScreen<TFrmCadSetorUsuario>();
        if (user == 0) {
            key(s.get(), Qt::Key_F4);
            type(s->findChild<QWidget *>("edit_Nome"), "novo");
            pick(s->Cbox_Setor(), 1);
            pick(s->CBox_Grupo(), 1);
            type(s->Edit_senha(), "x");
        } else {
            QVERIFY(s->dataSet()->locate("CDUSUARIO", user));
            key(s.get(), Qt::Key_F5);
            // Appends "Z" to the name so the edit also changes a field other than the login.
            type(s->findChild<QWidget *>("edit_Nome"), "Z");
        }
        retype(s->Edit_Login(), login);
        key(s.get(), Qt::Key_F7);
        const int code = user == 0 ? 7 : user;
        const QString stored =
            db(QStringLiteral("SELECT LOGIN FROM USUARIO WHERE CDUSUARIO = %1").arg(code)).toString();
        // A refusal is a single Warning naming the login, with the edit kept open and focus on
        // Edit_Login. For a new user nothing is stored, so the empty result never equals the
        // login.
        if (refused) {
            QCOMPARE(msgs->count(), 1);
            QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
            QVERIFY(msgs->lastText().contains(login));
            QVERIFY(s->dataSet()->isEditing());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->Edit_Login()));
            QVERIFY(stored != login);
        } else {
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(stored, login);
        }
    }

    // ---- password change ----------------------------------------------------------

    void passwordScreenShowsOnlyTheOwnRow()
    {
        // User 1 in sector 1 sees only their own row, with the group shown by name.
        gCodUsuario = 1;
        gCodSetor = 1;
        auto s = openScreen<TFrmCadUsuario>();
        QCOMPARE(s->windowTitle(), QStringLiteral("Manutenção de Usuários"));
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QCOMPARE(s->grid()->columnTitle("Grupo"), QStringLiteral("GRUPO"));
        QCOMPARE(s->grid()->model()->index(0, s->grid()->columnOf("Grupo")).data().toString(),
                 QStringLiteral("OPERADORES"));
        // Inserir and Deletar do not exist on this screen. F4, F6 and a click on Adicionar must
        // show nothing and leave the single row in Browse state.
        QVERIFY(!s->button("Inserir") && !s->button("Deletar"));
        QVERIFY(s->button("Alterar") && s->button("Sair"));
        // F4, F6 and the Consulta tab's "&Inserir" do nothing.
        key(s.get(), Qt::Key_F4);
        key(s.get(), Qt::Key_F6);
        QTest::mouseClick(s->button("Adicionar"), Qt::LeftButton);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Browse);
        QCOMPARE(s->dataSet()->recordCount(), 1);

        key(s.get(), Qt::Key_F5);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Edit);
        QCOMPARE(s->Edit_senha()->echoMode(), QLineEdit::Password);
        // The new password is stored upper-cased as NOVA, and the user count stays at 5.
        retype(s->Edit_senha(), "nova");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT SENHA FROM USUARIO WHERE CDUSUARIO = 1").toString(), QStringLiteral("NOVA"));
        QCOMPARE(users(), 5);
    }

    void masterInAnotherSecretariatFindsNoRow()
    {
        // Even with the master flag, ANA's row (sector 2) is not found from session sector 1. The
        // list is empty, so F5 gives the empty-database error.
        gCodUsuario = 2; // ANA belongs to EDUCACAO
        gCodSetor = 1;
        gUsuarioMaster = true;
        auto s = openScreen<TFrmCadUsuario>();
        QCOMPARE(s->dataSet()->recordCount(), 0);
        key(s.get(), Qt::Key_F5);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Error);
        QCOMPARE(msgs->lastText(), QStringLiteral("Banco de dados vazio!"));
    }

    void passwordScreenRequiresNameLoginPassword_data()
    {
        QTest::addColumn<QString>("cleared");
        QTest::newRow("name") << "edit_Nome";
        QTest::newRow("login") << "Edit_Login";
        QTest::newRow("password") << "Edit_senha";
    }
    // Clearing any one of name, login or password gives the four-caption prompt, moves focus to
    // the name edit, and leaves the stored row unchanged.
    void passwordScreenRequiresNameLoginPassword()
    {
        QFETCH(QString, cleared);
        gCodUsuario = 1;
        gCodSetor = 1;
        auto s = openScreen<TFrmCadUsuario>();
        key(s.get(), Qt::Key_F5);
        auto *edit = s->findChild<QLineEdit *>(cleared);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), QStringLiteral("Peencha os campos! ((Nome, Grupo, Login, Senha))"));
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget *>("edit_Nome"));
        QCOMPARE(db("SELECT LOGIN FROM USUARIO WHERE CDUSUARIO = 1").toString(), QStringLiteral("JOSE"));
    }

    void passwordScreenRefusesAnotherUsersLogin()
    {
        gCodUsuario = 1;
        gCodSetor = 1;
        auto s = openScreen<TFrmCadUsuario>();
        key(s.get(), Qt::Key_F5);
        // The lower-case "ana" still collides with ANA, so the Warning appears and the stored
        // login stays JOSE.
        retype(s->Edit_Login(), "ana");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(db("SELECT LOGIN FROM USUARIO WHERE CDUSUARIO = 1").toString(), QStringLiteral("JOSE"));
    }

    // User 6 has no group: the grid shows an empty name, yet saving the unchanged row here shows
    // no message and ends the edit, unlike on the all-users screen.
    void passwordScreenWithoutGroupShowsEmptyName()
    {
        gCodUsuario = 6;
        gCodSetor = 1;
        auto s = openScreen<TFrmCadUsuario>();
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QCOMPARE(s->grid()->model()->index(0, s->grid()->columnOf("Grupo")).data().toString(), QString());
        key(s.get(), Qt::Key_F5);
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QVERIFY(!s->dataSet()->isEditing());
    }
};

// Runs each private slot of TestCadUsuario between init and cleanup.
QTEST_MAIN(TestCadUsuario)
#include "tst_cadusuario.moc"
