/*
 * Drives the group maintenance screen through its grid, keys, context menu and message boxes,
 * against a database seeded afresh for every test. init resets the session, seeds one sector,
 * groups 1 and 2 and the two users of group 1, and builds a fake shell whose menu holds five named
 * actions at nested levels, plus scripted message answers. cleanup releases the messages, the
 * shell and its actions before the database. Each test opens its own screen with openScreen and
 * acts through function keys: F4 inserts, F5 edits, F6 deletes and F7 saves. It then checks the
 * dataset, the recorded messages and rows read straight from the database.
 */
#include "access/UCadGrupoUsuario.h"
#include "data/MenuContexto.h"
#include "data/UDigitaBusca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

namespace {

// Group 1 has two users, group 2 none.
const char *const kSeed =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'OPERADORES');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'VAZIO');"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (1, 1, 'JOSE', 'JOSE', 'A', 'N', 'S', 1);"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (2, 1, 'MARIA', 'MARIA', 'B', 'N', 'S', 1)";

} // namespace

class TestCadGrupoUsuario : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // The shell is built on the test database, so it is released in cleanup before that database.
    std::unique_ptr<FakeShell> shell;
    // Records every message box the screen raises and supplies answers queued with answer().
    std::unique_ptr<ScriptedMessages> msgs;
    // Owns the QActions whose raw pointers are placed in the shell's menu, so those pointers stay
    // valid until cleanup clears the vector.
    std::vector<std::unique_ptr<QAction>> actions;

    // Shows a new screen on the test database and waits for it to become the active window, so
    // that key clicks sent to the focus widget reach it; a failed wait only warns and the test
    // goes on.
    std::unique_ptr<TFrmCadGrupoUsuario> openScreen()
    {
        auto s = std::make_unique<TFrmCadGrupoUsuario>(&t->db());
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    // Sends the key to whichever widget holds focus, or to the screen when none does, the way a
    // user's key press would arrive.
    static void key(QWidget *screen, Qt::Key k)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, k);
    }
    // Runs a one-value query on the test database, used to check what the screen actually wrote.
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    // Each menu entry gets its level; the save test below expects one access row per entry created
    // here.
    void menuItem(const char *name, int level)
    {
        actions.push_back(std::make_unique<QAction>());
        actions.back()->setObjectName(QString::fromLatin1(name));
        shell->menu.emplace_back(actions.back().get(), level);
    }

private slots:
    void init()
    {
        // The session is reset before the database exists, so no state from an earlier test
        // reaches the new screen.
        resetSession();
        t = std::make_unique<TestDb>();
        t->execScript(QString::fromLatin1(kSeed));
        shell = std::make_unique<FakeShell>(t->db());
        // Five entries in all: the two at level 1 each have children, and Relatorio_Grupo_Mes sits
        // at level 3.
        menuItem("Controle_Acesso", 1);
        menuItem("Manutencao_de_Grupos", 2);
        menuItem("Relatorio", 1);
        menuItem("Rel_Grupo", 2);
        menuItem("Relatorio_Grupo_Mes", 3);
        msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup()
    {
        msgs.reset();
        shell.reset();
        actions.clear();
        t.reset();
    }

    // The groups' grid and the users' grid are linked: the users shown are always those of the
    // current group, 2 for group 1 and 0 for group 2.
    void groupsAboveTheirUsers()
    {
        auto s = openScreen();
        QCOMPARE(s->windowTitle(), QStringLiteral("Manutenção de Grupos"));
        QCOMPARE(s->grid()->columnTitle("CDGRUPO"), QStringLiteral("CÓDIGO"));
        QCOMPARE(s->grid()->columnTitle("DESCRICAO"), QStringLiteral("DESCRIÇÃO GRUPO"));
        auto *box = s->DBGrid1()->parentWidget();
        QCOMPARE(qobject_cast<QGroupBox *>(box)->title(), QStringLiteral("Usuários Pertencentes ao Grupo Atual"));
        QCOMPARE(s->DBGrid1()->columnTitle("CDUSUARIO"), QStringLiteral("CÓDIGO"));
        QCOMPARE(s->dataSet()->value("CDGRUPO").toInt(), 1);
        QCOMPARE(s->TB_Usuarios()->recordCount(), 2);
        // Down on the groups' grid moves to group 2: its users follow.
        s->grid()->setFocus();
        QTest::keyClick(s->grid(), Qt::Key_Down);
        // Polled rather than compared once, which gives the cursor move time to reach the dataset
        // before the users' count is read.
        QTRY_COMPARE(s->dataSet()->value("CDGRUPO").toInt(), 2);
        QCOMPARE(s->TB_Usuarios()->recordCount(), 0);
    }

    // Neither a click on a column title nor Ctrl+F may ask for search text or change the two rows
    // shown; the runner counts any request.
    void titlesNeitherSearchNorSort()
    {
        int asked = 0;
        TFrmDigitaBusca::runner = [&](const QString &, FieldType, int) {
            ++asked;
            return QStringLiteral("OP%");
        };
        auto s = openScreen();
        QVERIFY(!s->grid()->horizontalHeader()->sectionsClickable());
        QTest::mouseClick(s->grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(s->grid()->horizontalHeader()->sectionPosition(1) + 5, 5));
        s->grid()->setCurrentIndex(s->grid()->model()->index(0, 1));
        QTest::keyClick(s->grid(), Qt::Key_F, Qt::ControlModifier);
        // Cleared before the checks, so a failing comparison cannot leave the hook installed for
        // later tests.
        TFrmDigitaBusca::runner = nullptr;
        QCOMPARE(asked, 0);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->dataSet()->recordCount(), 2);
    }

    void removeUserMenu_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("group with users") << 1;
        QTest::newRow("group without users") << 2;
    }
    // The users' context menu has one action, enabled only when the current group has users; with
    // none, executing it by name reports false.
    void removeUserMenu()
    {
        QFETCH(int, group);
        auto s = openScreen();
        QVERIFY(s->dataSet()->locate("CDGRUPO", group));
        const int users = s->TB_Usuarios()->recordCount();
        QMenu *menu = s->menuUsuarios()->prepara();
        QCOMPARE(menu->actions().size(), 1);
        QAction *remove = menu->actions().first();
        QCOMPARE(remove->text(), QStringLiteral("Remover usuário do grupo"));
        QCOMPARE(remove->isEnabled(), users > 0);
        if (users == 0) {
            QVERIFY(!s->menuUsuarios()->executa("RemoverUsuario"));
            return;
        }
        // User 2 is made current, so removal must touch only that row and leave user 1 in the
        // group.
        QVERIFY(s->TB_Usuarios()->locate("CDUSUARIO", 2));
        remove->trigger();
        QCOMPARE(msgs->count(), 0);
        // Removal clears the user's group rather than deleting the user.
        QVERIFY(db("SELECT CDGRUPO FROM USUARIO WHERE CDUSUARIO = 2").isNull());
        QCOMPARE(db("SELECT CDGRUPO FROM USUARIO WHERE CDUSUARIO = 1").toInt(), 1);
        QCOMPARE(s->TB_Usuarios()->recordCount(), 1);
        QCOMPARE(s->TB_Usuarios()->value("CDUSUARIO").toInt(), 1);
    }

    void deleteWaitsForTheUsersToLeave_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("usersLeftElsewhere");
        QTest::newRow("with users") << 1 << false;
        QTest::newRow("users removed elsewhere") << 1 << true;
        QTest::newRow("without users") << 2 << false;
    }
    // F6 on a group that still has users only informs and keeps the row; otherwise it asks for
    // confirmation, and the queued Yes deletes it.
    void deleteWaitsForTheUsersToLeave()
    {
        QFETCH(int, group);
        QFETCH(bool, usersLeftElsewhere);
        auto s = openScreen();
        QVERIFY(s->dataSet()->locate("CDGRUPO", group));
        // A second connection empties the group after the screen has loaded its users, so the
        // users check must read the database rather than the list on screen.
        if (usersLeftElsewhere)
            t->connectAgain()->exec("UPDATE USUARIO SET CDGRUPO = NULL");
        const bool hasUsers = group == 1 && !usersLeftElsewhere;
        // The answer is queued before the key, because the confirmation box is raised while F6 is
        // being handled.
        msgs->answer(Msg::Yes);
        key(s.get(), Qt::Key_F6);
        QCOMPARE(msgs->count(), 1);
        if (hasUsers) {
            QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
            QCOMPARE(msgs->lastText(), QStringLiteral("Remova todos os usuários do grupo, antes de apagá-lo!!!"));
        } else {
            QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Confirmation);
            QCOMPARE(msgs->lastText(), QStringLiteral("Deseja realmente deletar o registro ???"));
        }
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE CDGRUPO = %1").arg(group)).toInt(),
                 hasUsers ? 1 : 0);
    }

    // F4 draws code 3, one above the highest existing code 2. F7 with no description is refused: a
    // single information box, focus back on the description, the record still in edit, and no
    // group or access rows written.
    void emptyDescriptionIsRequired()
    {
        auto s = openScreen();
        key(s.get(), Qt::Key_F4);
        QCOMPARE(s->dataSet()->value("CDGRUPO").toInt(), 3);
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        // The expected text, typos and empty parentheses included, matches what the screen shows.
        QCOMPARE(msgs->lastText(), QStringLiteral("Peencha os campos! ()"));
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget *>("Edit_desc"));
        QVERIFY(s->dataSet()->isEditing());
        QCOMPARE(db("SELECT COUNT(*) FROM GRUPO").toInt(), 2);
        QCOMPARE(db("SELECT COUNT(*) FROM CONFIGACESSO").toInt(), 0);
    }

    // Saving a new group uppercases its description and writes one CONFIGACESSO row, visible 'S',
    // for each of the five menu entries; the rows are read in MENU order, which puts Rel_Grupo
    // before Relatorio.
    void newGroupGetsOneVisibleRowPerItem()
    {
        auto s = openScreen();
        key(s.get(), Qt::Key_F4);
        QTest::keyClicks(QApplication::focusWidget(), "fiscais");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT DESCRICAO FROM GRUPO WHERE CDGRUPO = 3").toString(), QStringLiteral("FISCAIS"));
        const QVector<QVariantMap> rows =
            t->db().rows("SELECT MENU, VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = 3 ORDER BY MENU");
        QStringList menus;
        for (const QVariantMap &r : rows) {
            menus << r.value("MENU").toString();
            QCOMPARE(r.value("VISIVEL").toString(), QStringLiteral("S"));
        }
        QCOMPARE(menus, (QStringList{"Controle_Acesso", "Manutencao_de_Grupos", "Rel_Grupo", "Relatorio",
                                     "Relatorio_Grupo_Mes"}));
        // The new group's users (none) are shown, not the group the cursor came from.
        QCOMPARE(s->TB_Usuarios()->recordCount(), 0);
        // A No answer leaves the group in place; what is checked is that F6 on an empty group asks
        // for confirmation instead of informing.
        msgs->answer(Msg::No);
        key(s.get(), Qt::Key_F6);
        QCOMPARE(msgs->shown().last().kind, Msg::Kind::Confirmation);
    }

    // Group 1 already has one access row with VISIVEL 'N'. F5 switches to page 1, an 'x' is
    // appended, and saving an existing group must neither add rows nor reset that 'N'.
    void savingAgainKeepsTheRows()
    {
        t->execScript("INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (1, 'Relatorio', 'N')");
        auto s = openScreen();
        key(s.get(), Qt::Key_F5);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(db("SELECT DESCRICAO FROM GRUPO WHERE CDGRUPO = 1").toString(), QStringLiteral("OPERADORESX"));
        QCOMPARE(db("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 1").toInt(), 1);
        QCOMPARE(db("SELECT VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = 1").toString(), QStringLiteral("N"));
    }

    // A double-click on the description cell behaves like F5: page 1, edit state, and focus on the
    // description field.
    void doubleClickEditsOnCadastro()
    {
        auto s = openScreen();
        const QRect cell = s->grid()->visualRect(s->grid()->model()->index(0, 1));
        QTest::mouseDClick(s->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(s->pageControl()->currentIndex(), 1);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Edit);
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget *>("Edit_desc"));
    }

    // Both the group and its users vanish through another connection while the screen still shows
    // two users.
    void groupDeletedElsewhereWhileShown()
    {
        auto s = openScreen();
        QCOMPARE(s->TB_Usuarios()->recordCount(), 2);
        {
            // The second connection lives only inside this block and is released before the screen
            // acts again.
            auto other = t->connectAgain();
            other->exec("UPDATE USUARIO SET CDGRUPO = NULL");
            other->exec("DELETE FROM GRUPO WHERE CDGRUPO = 1");
        }
        // Removing a user that was changed elsewhere is refused, then the list is read anew.
        QVERIFY(s->menuUsuarios()->executa("RemoverUsuario"));
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        // The list is read anew after the refusal, so it no longer shows the two cached users.
        QCOMPARE(s->TB_Usuarios()->recordCount(), 0);
        // Editing the vanished group is refused the same way and the screen goes on.
        key(s.get(), Qt::Key_F5);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        key(s.get(), Qt::Key_F7);
        // A second warning only: nothing was saved, the record left edit state, and no access rows
        // were created for the vanished group.
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->shown()[1].kind, Msg::Kind::Warning);
        QVERIFY(!s->dataSet()->isEditing());
        QCOMPARE(db("SELECT COUNT(*) FROM CONFIGACESSO").toInt(), 0);
    }
};

// Creates the application object QTest needs and runs every private slot, calling init and cleanup
// around each test.
QTEST_MAIN(TestCadGrupoUsuario)
#include "tst_cadgrupousuario.moc"
