/*
 * Drives the access configuration screen end to end inside a shown main window, against a seeded
 * test database. Each case opens the screen through the main window and picks a group through the
 * lookup. It then reads, toggles or saves the check list, and reads CONFIGACESSO rows directly to
 * see what was written. init builds a fresh database, an INI pointing at it and an active main
 * window before every case, and cleanup tears them down in reverse. m_msgs records the messages
 * shown, so cases count them and check their kind and text; two cases also log in or create a
 * group through other screens.
 */
#include "support/TestDb.h"

#include "access/UCadGrupoUsuario.h"
#include "access/UConfiguraAcesso.h"
#include "app/AppScreens.h"
#include "platform/ClientDataSet.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "shell/MenuTree.h"
#include "shell/Sessao.h"
#include "shell/TarvoApplication.h"
#include "shell/ULogin.h"
#include "shell/UPrincipal.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// JOSE is an ordinary user of group 1, ADMIN a master of the same group; group 2 has no
// menu rows at all.
const char *const kSeed =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'OPERADORES');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'SEM MENU');"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (1, 1, 'JOSE DA SILVA', 'JOSE', 'ABC', 'N', 'S', 1);"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (2, 1, 'ADMINISTRADOR', 'ADMIN', 'MST', 'S', 'S', 1);"
    "INSERT INTO EMPRESA (CDEMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE EXEMPLO');"
    "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'N')";

// Group 1's rows: every item visible except Fornecedor; Troca_Exclusao has no row, as an
// item added to the menu after the group was configured.
void seedGroupOne(TestDb &t)
{
    // One row per menu entry except separators (caption "-") and Troca_Exclusao; Fornecedor gets
    // 'N' and every other item 'S'. The skipped item is the one later cases see unchecked and then
    // gain a row when saved.
    for (const MenuDef &m : menuTree()) {
        const QString name = QString::fromLatin1(m.name);
        if (QString::fromUtf8(m.caption) == QLatin1String("-") || name == QLatin1String("Troca_Exclusao"))
            continue;
        t.db().exec(QStringLiteral("INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (1, :M, :V)"),
                    {{QStringLiteral("M"), name},
                     {QStringLiteral("V"), name == QLatin1String("Fornecedor") ? "N" : "S"}});
    }
}

// The check list as the menu tree defines it, read from the tree itself.
QStringList expectedLines()
{
    QStringList lines;
    // Each non-separator entry becomes its name indented by five spaces per level below the first,
    // so a level 1 line has none and a level 3 line has ten. This is the exact text the check list
    // must show, in tree order.
    for (const MenuDef &m : menuTree())
        if (QString::fromUtf8(m.caption) != QLatin1String("-"))
            lines << QString((m.level - 1) * 5, QLatin1Char(' ')) + QString::fromLatin1(m.name);
    return lines;
}

} // namespace

// Each private slot is a QtTest case run between init and cleanup; the helpers are shared by them,
// and the four owned objects are rebuilt for every case.
class TstConfiguraAcesso : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listFollowsTheMenuWalk();
    void marksFollowTheGroupRows();
    void savedMarksHideMenusAtTheNextLogin();
    void groupWithoutRowsIsRefused();
    void emptyListAfterActivationIsRefused();
    void dialogOverTheScreenKeepsTheList();
    void refusedWriteStillReportsSuccess();
    void newGroupGetsEveryItemAndKeepsLaterChanges();

private:
    TFrmConfiguraAcesso *openConfig();
    void chooseGroup(TFrmConfiguraAcesso *s, int group);
    QListWidgetItem *line(TFrmConfiguraAcesso *s, const QString &name);
    QString visivel(int group, const char *menu);
    int rows(int group);
    void writeIni(const QString &dir);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TFrmPrincipal> m_main;
    std::unique_ptr<ScriptedMessages> m_msgs;
};

// Runs once for the whole run, before any case opens a screen by its class name through
// openScreen.
void TstConfiguraAcesso::initTestCase() { registerApplicationScreens(); }

void TstConfiguraAcesso::writeIni(const QString &dir)
{
    QFile ini(dir + QStringLiteral("/TARVOSECRETARIA.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Points SERVIDOR in the [DADOS] section at this case's database file, in local 8-bit encoding
    // with CRLF line endings; the main window is built from this directory.
    ini.write("[DADOS]\r\nSERVIDOR=" + m_db->path().toLocal8Bit() + "\r\n");
}

void TstConfiguraAcesso::init()
{
    // Session state is reset before the window is built, as savedMarksHideMenusAtTheNextLogin also
    // does between its two logins, so a login from an earlier case does not carry over.
    resetSession();
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<TestDb>();
    // The database is seeded before the main window exists, so it starts against group 1's rows
    // already in place.
    m_db->execScript(QString::fromUtf8(kSeed));
    seedGroupOne(*m_db);
    writeIni(m_dir->path());
    m_main = std::make_unique<TFrmPrincipal>(m_dir->path());
    // A startupStatus other than 0 fails the case here, before any screen is opened.
    QCOMPARE(m_main->startupStatus(), 0);
    m_main->resize(1000, 700);
    m_main->show();
    // Cases depend on activation and focus, so the window must be active before openConfig asks
    // for the group lookup's focus.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // Created last, so each case's message count starts from zero after startup.
    m_msgs = std::make_unique<ScriptedMessages>();
}

void TstConfiguraAcesso::cleanup()
{
    // The hook is cleared first so no selection set by a case reaches the next one. The rest is
    // destroyed in the reverse of init's creation order: the main window goes before the database
    // and directory it was built from.
    DbLookupDialog::setRunHook({});
    m_msgs.reset();
    m_main.reset();
    m_db.reset();
    m_dir.reset();
}

TFrmConfiguraAcesso *TstConfiguraAcesso::openConfig()
{
    // Null when openScreen returns something other than the access screen. A lookup that never
    // takes the focus is only logged as a warning, not a failed case.
    auto *s = qobject_cast<TFrmConfiguraAcesso *>(m_main->openScreen(QStringLiteral("TFrmConfiguraAcesso")));
    // Activation puts the focus on the group lookup.
    if (s && !QTest::qWaitFor([s] { return QApplication::focusWidget() == s->wwDBLookupComboDlg1(); }))
        qWarning("the group lookup did not take the focus");
    return s;
}

void TstConfiguraAcesso::chooseGroup(TFrmConfiguraAcesso *s, int group)
{
    // The hook answers the dialog that F2 opens by selecting the given group key, so no modal loop
    // waits for input. It is cleared right after, so a later F2, as in
    // dialogOverTheScreenKeepsTheList, opens the real dialog.
    DbLookupDialog::setRunHook([group](DbLookupDialog &d) { return d.selectKey(group); });
    s->wwDBLookupComboDlg1()->setFocus();
    QTest::keyClick(s->wwDBLookupComboDlg1(), Qt::Key_F2);
    DbLookupDialog::setRunHook({});
}

QListWidgetItem *TstConfiguraAcesso::line(TFrmConfiguraAcesso *s, const QString &name)
{
    // Compares trimmed text because lines carry their level's indentation. Returns null when the
    // name is not listed, which listFollowsTheMenuWalk uses to show separators are absent.
    for (int i = 0; i < s->CheckListBox1()->count(); ++i)
        if (s->CheckListBox1()->item(i)->text().trimmed() == name)
            return s->CheckListBox1()->item(i);
    return nullptr;
}

QString TstConfiguraAcesso::visivel(int group, const char *menu)
{
    // An empty result is read by the cases as "the group has no row for this menu", distinct from
    // 'N'.
    return m_db->db()
        .scalar(QStringLiteral("SELECT VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = :G AND MENU = :M"),
                {{QStringLiteral("G"), group}, {QStringLiteral("M"), QString::fromLatin1(menu)}})
        .toString();
}

int TstConfiguraAcesso::rows(int group)
{
    // Counts every row of the group, whatever its VISIVEL, so cases can tell an insert from an
    // update.
    return m_db->db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = :G"),
                {{QStringLiteral("G"), group}})
        .toInt();
}

void TstConfiguraAcesso::listFollowsTheMenuWalk()
{
    TFrmConfiguraAcesso *s = openConfig();
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Configuração do Acesso aos Itens de Menu"));
    // The placeholder went with the first activation; nothing can be saved yet.
    QCOMPARE(s->CheckListBox1()->count(), 0);
    // Gravar stays disabled until a group is chosen; it is enabled again after chooseGroup below.
    QVERIFY(!s->B_Ok()->isEnabled());
    QCOMPARE(s->B_Ok()->text(), QStringLiteral("&Gravar"));
    QCOMPARE(s->B_Cancela()->text(), QStringLiteral("&Sair"));
    QCOMPARE(s->L_Grupo()->text(), QStringLiteral("Selecione um Grupo de Usuários"));

    // Group 1 fills the list with every non-separator item in tree order. The checks below pin the
    // first two lines, a level 3 line indented by ten spaces, and the absence of N1, N4, N9 and
    // N14.
    chooseGroup(s, 1);
    QStringList shown;
    for (int i = 0; i < s->CheckListBox1()->count(); ++i)
        shown << s->CheckListBox1()->item(i)->text();
    QCOMPARE(shown, expectedLines());
    QCOMPARE(shown.value(0), QStringLiteral("Controle_Acesso"));
    QCOMPARE(shown.value(1), QStringLiteral("     Manutencao_de_Grupos"));
    QVERIFY(shown.contains(QStringLiteral("          Relatorio_Lancamentos_Atividade_Analitico")));
    for (const char *sep : {"N1", "N4", "N9", "N14"})
        QVERIFY(!line(s, QString::fromLatin1(sep)));
    QCOMPARE(s->L_Grupo()->text(), QStringLiteral("Grupo Selecionado : 1"));
    QCOMPARE(s->wwDBLookupComboDlg1()->text(), QStringLiteral("OPERADORES"));
    QVERIFY(s->B_Ok()->isEnabled());
}

void TstConfiguraAcesso::marksFollowTheGroupRows()
{
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 1);
    QCOMPARE(line(s, QStringLiteral("Recurso"))->checkState(), Qt::Checked);
    QCOMPARE(line(s, QStringLiteral("Fornecedor"))->checkState(), Qt::Unchecked);
    // Troca_Exclusao has no row for group 1, and a missing row shows unchecked just like 'N'.
    QCOMPARE(line(s, QStringLiteral("Troca_Exclusao"))->checkState(), Qt::Unchecked);
    // Another group refills the list with its own marks.
    chooseGroup(s, 2);
    // Group 2 has no rows at all, so Recurso, checked a moment ago under group 1, now shows
    // unchecked.
    QCOMPARE(line(s, QStringLiteral("Recurso"))->checkState(), Qt::Unchecked);
    QCOMPARE(s->L_Grupo()->text(), QStringLiteral("Grupo Selecionado : 2"));
}

void TstConfiguraAcesso::savedMarksHideMenusAtTheNextLogin()
{
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 1);
    QListWidget *list = s->CheckListBox1();
    // Space on a line toggles its mark, as the user would.
    for (const char *name : {"Manutencao_de_Grupos", "Relatorio", "Troca_Exclusao"}) {
        list->setCurrentItem(line(s, QString::fromLatin1(name)));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Space flips each mark: the checked Manutencao_de_Grupos and Relatorio become unchecked, and
    // the row-less Troca_Exclusao becomes checked.
    QCOMPARE(line(s, QStringLiteral("Manutencao_de_Grupos"))->checkState(), Qt::Unchecked);
    QCOMPARE(line(s, QStringLiteral("Troca_Exclusao"))->checkState(), Qt::Checked);
    // Taken before saving, so the count afterwards shows the save inserted exactly one row, for
    // Troca_Exclusao, and updated the rest in place.
    const int before = rows(1);
    QTest::mouseClick(s->B_Ok(), Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->shown()[0].kind, Msg::Kind::Information);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Suas configurações foram salvas com sucesso !!!"));
    QCOMPARE(visivel(1, "Manutencao_de_Grupos"), QStringLiteral("N"));
    QCOMPARE(visivel(1, "Relatorio"), QStringLiteral("N"));
    QCOMPARE(visivel(1, "Fornecedor"), QStringLiteral("N"));
    QCOMPARE(visivel(1, "Recurso"), QStringLiteral("S"));
    // The item without a row got one, with its mark.
    QCOMPARE(visivel(1, "Troca_Exclusao"), QStringLiteral("S"));
    QCOMPARE(rows(1), before + 1);
    // After that insert the group has exactly one row per line of the list.
    QCOMPARE(rows(1), int(expectedLines().size()));

    // An ordinary user of the group logs in.
    {
        TFrm_Login dlg(m_main.get());
        dlg.chooseSetor(1);
        dlg.E_Usuario()->setText(QStringLiteral("JOSE"));
        dlg.E_Senha()->setText(QStringLiteral("ABC"));
        // Image3Click performs the login; once it is accepted, the main window's menu reflects
        // JOSE's group rows.
        dlg.Image3Click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QVERIFY(!m_main->isMenuItemShown(QStringLiteral("Manutencao_de_Grupos")));
    QVERIFY(!m_main->isMenuItemShown(QStringLiteral("Relatorio")));
    // A hidden parent hides the children its rows show.
    QCOMPARE(visivel(1, "Relatorio_Grupo_Mes"), QStringLiteral("S"));
    QVERIFY(!m_main->isMenuItemShown(QStringLiteral("Relatorio_Grupo_Mes")));
    QVERIFY(!m_main->isMenuItemShown(QStringLiteral("Fornecedor")));
    QVERIFY(m_main->isMenuItemShown(QStringLiteral("Manutencao_de_Secretarias")));
    // The row the save inserted takes effect: the item is shown to the group.
    QVERIFY(m_main->isMenuItemShown(QStringLiteral("Troca_Exclusao")));

    // A master of the same group still sees everything.
    s->close();
    // The main window is destroyed and rebuilt, with the session reset in between, so the second
    // login starts from a menu that JOSE's login never touched.
    m_main.reset();
    resetSession();
    m_main = std::make_unique<TFrmPrincipal>(m_dir->path());
    {
        TFrm_Login dlg(m_main.get());
        dlg.E_Usuario()->setText(QStringLiteral("ADMIN"));
        dlg.E_Senha()->setText(QStringLiteral("MST"));
        dlg.Image3Click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    // ADMIN is seeded with MARTER 'S', and this flag is set after the login.
    QVERIFY(gUsuarioMaster);
    QStringList hidden;
    // Visits every menu action; any name collected is hidden, and the list must stay empty even
    // though group 1 has 'N' rows.
    m_main->forEachMenuItem([&](QAction *a, int) {
        if (!m_main->isMenuItemShown(a->objectName()))
            hidden << a->objectName();
    });
    QCOMPARE(hidden, QStringList());
}

void TstConfiguraAcesso::groupWithoutRowsIsRefused()
{
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 2);
    // Group 2 has no rows, so saving is refused with an error naming the group. The count check
    // afterwards shows no full set of rows was inserted for it.
    QTest::mouseClick(s->B_Ok(), Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->shown()[0].kind, Msg::Kind::Error);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("O grupo 2 não está cadastrado na tabela de Acesso "
                                                "!!!\rContacte O administrador!"));
    QCOMPARE(rows(2), 0);
}

void TstConfiguraAcesso::emptyListAfterActivationIsRefused()
{
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 1);
    line(s, QStringLiteral("Recurso"))->setCheckState(Qt::Unchecked);
    // Working in another screen and coming back empties the list.
    QWidget *other = m_main->openScreen(QStringLiteral("TFrmCadSetor"));
    QVERIFY(other);
    QTRY_COMPARE(m_main->mdiArea()->activeSubWindow()->widget(), other);
    // Reopening returns the same instance, and the activation that brings it forward empties its
    // list.
    QCOMPARE(m_main->openScreen(QStringLiteral("TFrmConfiguraAcesso")), static_cast<QWidget *>(s));
    QTRY_COMPARE(s->CheckListBox1()->count(), 0);
    // Gravar stays enabled with the empty list, so the refusal comes from the save itself checking
    // for an empty list.
    QVERIFY(s->B_Ok()->isEnabled());
    QTest::mouseClick(s->B_Ok(), Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QCOMPARE(m_msgs->shown()[0].kind, Msg::Kind::Warning);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("vazia")));
    // Nothing was written: the unchecked Recurso still reads 'S' and Troca_Exclusao still has no
    // row.
    QCOMPARE(visivel(1, "Recurso"), QStringLiteral("S"));
    QVERIFY(visivel(1, "Troca_Exclusao").isEmpty());
}

void TstConfiguraAcesso::dialogOverTheScreenKeepsTheList()
{
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 1);
    const int count = s->CheckListBox1()->count();
    QVERIFY(count > 0);
    // The real selection dialog, left with Escape: coming back from a dialog and clicking
    // into the screen is not a new activation.
    bool sawDialog = false;
    // Fires while F2's modal dialog runs its event loop: it records whether the modal is the
    // lookup dialog and closes it with Escape, which lets keyClick return. The 50 ms delay gives
    // the dialog time to appear.
    QTimer::singleShot(50, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        sawDialog = qobject_cast<DbLookupDialog *>(modal) != nullptr;
        if (modal)
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    // No run hook is set here, so F2 opens the real selection dialog.
    QTest::keyClick(s->wwDBLookupComboDlg1(), Qt::Key_F2);
    QVERIFY(sawDialog);
    // What the window manager does once the dialog is gone.
    m_main->activateWindow();
    QTRY_VERIFY(m_main->isActiveWindow());
    QApplication::processEvents();
    // A click near the top-left of the list after the window regains activation. If this counted
    // as a new activation, the list would empty as in emptyListAfterActivationIsRefused.
    QTest::mouseClick(s->CheckListBox1()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    QCOMPARE(s->CheckListBox1()->count(), count);
    QCOMPARE(s->L_Grupo()->text(), QStringLiteral("Grupo Selecionado : 1"));
}

void TstConfiguraAcesso::refusedWriteStillReportsSuccess()
{
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 1);
    // Another workstation drops the group's rows meanwhile.
    std::unique_ptr<Db> other = m_db->connectAgain();
    other->exec(QStringLiteral("DELETE FROM CONFIGACESSO WHERE CDGRUPO = 1"));
    line(s, QStringLiteral("Recurso"))->setCheckState(Qt::Unchecked);
    QTest::mouseClick(s->B_Ok(), Qt::LeftButton);
    // Two messages in this order: a warning from the failed write, then the usual success message
    // anyway.
    QCOMPARE(m_msgs->count(), 2);
    QCOMPARE(m_msgs->shown()[0].kind, Msg::Kind::Warning);
    QVERIFY(m_msgs->shown()[0].text.startsWith(QStringLiteral("Não foi possível completar a operação!")));
    QCOMPARE(m_msgs->shown()[1].text, QStringLiteral("Suas configurações foram salvas com sucesso !!!"));
}

void TstConfiguraAcesso::newGroupGetsEveryItemAndKeepsLaterChanges()
{
    auto *g = qobject_cast<TFrmCadGrupoUsuario *>(m_main->openScreen(QStringLiteral("TFrmCadGrupoUsuario")));
    QVERIFY(g);
    QTRY_VERIFY(QApplication::focusWidget() && g->isAncestorOf(QApplication::focusWidget()));
    // F4 on the focused field starts a new record; its CDGRUPO is 3, the next code after the
    // seeded groups 1 and 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QCOMPARE(g->dataSet()->value(QStringLiteral("CDGRUPO")).toInt(), 3);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fiscais"));
    // F7 saves the group. No message is expected, and the new group gets one 'S' row per listed
    // line and no row for a separator such as N4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(m_msgs->count(), 0);
    QCOMPARE(rows(3), int(expectedLines().size()));
    QCOMPARE(m_db->db().scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 3 "
                                              "AND VISIVEL = 'S'")).toInt(),
             rows(3));
    QVERIFY(visivel(3, "N4").isEmpty());

    // The access screen hides an item; saving the group again keeps that.
    TFrmConfiguraAcesso *s = openConfig();
    chooseGroup(s, 3);
    // Hide one item for the new group through the access screen and save it.
    line(s, QStringLiteral("Graficos"))->setCheckState(Qt::Unchecked);
    QTest::mouseClick(s->B_Ok(), Qt::LeftButton);
    QCOMPARE(visivel(3, "Graficos"), QStringLiteral("N"));
    // Reopening the group screen brings back the same instance g, located on group 3. F5 then F7
    // save it again, and that save must keep the 'N' and neither add nor drop rows.
    m_main->openScreen(QStringLiteral("TFrmCadGrupoUsuario"));
    QTRY_VERIFY(QApplication::focusWidget() && g->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(g->dataSet()->locate(QStringLiteral("CDGRUPO"), 3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(visivel(3, "Graficos"), QStringLiteral("N"));
    QCOMPARE(rows(3), int(expectedLines().size()));
}

int main(int argc, char **argv)
{
    // The application object is built before the test object, so the cases can create windows and
    // widgets.
    TarvoApplication app(argc, argv);
    TstConfiguraAcesso tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_configuraacesso.moc"
