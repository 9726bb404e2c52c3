/*
 * Tests for the program's shell: start-up from an ini file, the error handler that turns
 * exceptions into message boxes, focus colouring, the main window's menus, screens and status bar,
 * and the secretariat chooser. Before each test, init resets the session and makes a fresh
 * temporary directory. mainFor writes an ini naming a TestDb into that directory and builds the
 * main window from it, so it needs init to have run first. ScriptedMessages and ModalWatcher
 * record the boxes and dialogs shown while they exist. Screens come from factories registered with
 * the static TFrmPrincipal::registerScreen before a menu item or openScreen asks for them.
 */
#include "support/FakeDb.h"
#include "support/ModalWatcher.h"
#include "support/SeedHelpers.h"
#include "support/TestDb.h"

#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"
#include "platform/Errors.h"
#include "shell/FocusColor.h"
#include "shell/MenuTree.h"
#include "shell/Sessao.h"
#include "shell/TarvoApplication.h"
#include "shell/ULogin.h"
#include "shell/UPrincipal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

using Seed::iniFor;
using Seed::writeIni;

// Throws from its event handler, like a menu action that fails.
class Thrower : public QObject
{
public:
    // The throw to run when a User event arrives; while it is null the event is only counted.
    std::function<void()> fail;
    // Counts User events that reached the handler, including those whose fail threw, so
    // handlerCatches can expect 2 after one failing and one clean delivery.
    int delivered = 0;
    // Events other than User go to QObject. A User event is counted before fail runs, so a throw
    // still leaves the count raised, and true is returned only when fail returns normally.
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++delivered;
        if (fail)
            fail();
        return true;
    }
};

// A bare widget used as a registered screen factory's product. created counts constructions across
// all instances, so a reused screen can be told from a rebuilt one.
struct Screen : QWidget
{
    // Shared by all tests and never reset by init; a test that reads it sets it to zero itself
    // after registering its factory.
    static inline int created = 0;
    Screen() { ++created; }
};

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies the rows for the test of the
// same name.
class TstShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iniLocation_data();
    void iniLocation();
    void failedStartShowsNoLogin();
    void sessionTablesFailure();

    void handlerText();
    void handlerCatches_data();
    void handlerCatches();
    void menuActionErrorReachesHandler();

    void focusClasses_data();
    void focusClasses();
    void focusEditToGrid();
    void focusGridToEdit();
    void focusToControlWithoutColor();
    void focusToNothingForgets();
    void focusRememberedWindowGone();
    void focusFollowsApplication();

    void closeRefusedWhileChildOpen();
    void statusBarPanels();
    void menuBuiltFromTree();
    void screenOpensOnce();
    void unregisteredItemDoesNothing();
    void equipeShowsAboutBox();

    void secretariatChoice_data();
    void secretariatChoice();
    void secretariatListHeight_data();
    void secretariatListHeight();
    void secretariatListHiddenByScreens();

private:
    // Writes an ini that names db into m_dir, then builds the main window from that directory; the
    // window owns nothing of db, so db must outlive it.
    std::unique_ptr<TFrmPrincipal> mainFor(TestDb &db);

    // Recreated for every test, so a test that writes no ini finds an empty directory; removed
    // again in cleanup together with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstShell::init()
{
    // Runs before every test so that session state set by one test, such as the chosen
    // secretariat, does not carry into the next.
    resetSession();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TstShell::cleanup() { m_dir.reset(); }

std::unique_ptr<TFrmPrincipal> TstShell::mainFor(TestDb &db)
{
    writeIni(m_dir->path(), iniFor(db));
    return std::make_unique<TFrmPrincipal>(m_dir->path());
}

// ---- start-up --------------------------------------------------------------------------

void TstShell::iniLocation_data()
{
    QTest::addColumn<QByteArray>("ini"); // "@DB" stands for the test database's path
    // When false no ini file is written at all, which gives the "no file" case.
    QTest::addColumn<bool>("writeFile");
    // The expected startupStatus: 0 when the database opened, 2 in every failing row here.
    QTest::addColumn<int>("status");

    QTest::newRow("key names the database") << QByteArray("[DADOS]\r\nSERVIDOR=@DB\r\n") << true << 0;
    // Lower-case section and key, spaces around '=' and bare LF line ends must still find the
    // database.
    QTest::newRow("names compared without case")
        << QByteArray("[dados]\nservidor = @DB\n") << true << 0;
    // A SERVIDOR key under another section must be skipped; the one under DADOS is found even
    // after another key.
    QTest::newRow("among other keys")
        << QByteArray("[OUTRA]\r\nSERVIDOR=x:/nada.fdb\r\n[DADOS]\r\nUSUARIO=SYSDBA\r\nSERVIDOR=@DB\r\n")
        << true << 0;
    QTest::newRow("no file") << QByteArray() << false << 2;
    QTest::newRow("no key") << QByteArray("[DADOS]\r\nBANCO=@DB\r\n") << true << 2;
    QTest::newRow("key in another section") << QByteArray("[GERAL]\r\nSERVIDOR=@DB\r\n") << true << 2;
    // The suffix is appended to the real path, so the file the key names does not exist.
    QTest::newRow("database not there")
        << QByteArray("[DADOS]\r\nSERVIDOR=@DB.sumiu\r\n") << true << 2;
}

void TstShell::iniLocation()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, writeFile);
    QFETCH(int, status);
    TestDb db;
    // Two SETOR rows, so a record count of 2 proves the table was read from the database the file
    // names.
    db.execScript(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (7, 'OBRAS');"
                                 "INSERT INTO SETOR (CDSETOR, NOME) VALUES (8, 'SAUDE')"));
    if (writeFile)
        writeIni(m_dir->path(), QByteArray(ini).replace("@DB", db.path().toLocal8Bit()));

    // Created before the window so that any box shown during start-up is recorded.
    ScriptedMessages msgs;
    TFrmPrincipal w(m_dir->path());
    QCOMPARE(w.startupStatus(), status);
    if (status == 0) {
        QCOMPARE(msgs.count(), 0);
        QVERIFY(w.DB_Tarvo());
        // The rows come from the database the file names.
        QVERIFY(w.TB_Setor()->isOpen());
        QCOMPARE(w.TB_Setor()->recordCount(), 2);
        QVERIFY(w.tb_geral()->isOpen());
        QVERIFY(w.tb_Empresa()->isOpen());
        // The window sets the display label of SETOR.NOME to "Setor" when it opens the table.
        QCOMPARE(w.TB_Setor()->fieldByName(QStringLiteral("NOME"))->displayLabel(),
                 QStringLiteral("Setor"));
    } else {
        // Each failing row shows exactly one error box, and the sector table stays closed.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.shown().first().kind, Msg::Kind::Error);
        QVERIFY(!w.TB_Setor()->isOpen());
    }
}

void TstShell::failedStartShowsNoLogin()
{
    ScriptedMessages msgs;
    TFrmPrincipal w(m_dir->path()); // no configuration file at all
    QCOMPARE(w.startupStatus(), 2);
    // After a failed start the access check box is checked, disabled and hidden.
    QVERIFY(w.CB_Acesso()->isChecked());
    QVERIFY(!w.CB_Acesso()->isEnabled());
    QVERIFY(w.CB_Acesso()->isHidden());

    ModalWatcher modals;
    // runAtStartup returns false on a failed start, and no login dialog may appear, even one
    // queued for the event loop.
    QVERIFY(!TFrm_Login::runAtStartup(w));
    QCoreApplication::processEvents(); // a window put off to the event loop shows now
    QVERIFY(modals.seen.isEmpty());
    QCOMPARE(w.startupStatus(), 2);
}

void TstShell::sessionTablesFailure()
{
    // The value carries a server and port prefix and Windows backslashes, to show it is passed on
    // unchanged.
    writeIni(m_dir->path(), "[DADOS]\r\nSERVIDOR=servidor/3050:c:\\dados\\tarvo.fdb\r\n");
    ScriptedMessages msgs;
    DbLocation asked;
    // The factory records the location it was asked to open and returns a RefusingDb, so start-up
    // fails when the session tables are read.
    TFrmPrincipal w(m_dir->path(), [&asked](const DbLocation &loc) {
        asked = loc;
        return std::make_unique<RefusingDb>();
    });
    // The value goes to the connection verbatim, backslashes and all.
    QCOMPARE(asked.database, QStringLiteral("servidor/3050:c:\\dados\\tarvo.fdb"));
    // The user is SYSDBA although the ini names none.
    QCOMPARE(asked.user, QStringLiteral("SYSDBA"));
    QCOMPARE(w.startupStatus(), 2);
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.shown().first().kind, Msg::Kind::Error);
    // The single error box carries the database's own "Table unknown" text.
    QVERIFY(msgs.lastText().contains(QStringLiteral("Table unknown")));
}

// ---- error handler ---------------------------------------------------------------------

void TstShell::handlerText()
{
    // The expected layout: the message, two CRs, the support label and a CR, then the contact on
    // one non-empty line with no CR or LF.
    const QString text = supportErrorText(QStringLiteral("Falha ao gravar"));
    const QString head = QStringLiteral("Falha ao gravar\r\r   Suporte técnico: \r");
    QVERIFY(text.startsWith(head));
    const QString contact = text.mid(head.size());
    QVERIFY(!contact.trimmed().isEmpty());
    QVERIFY(!contact.contains('\r'));
    QVERIFY(!contact.contains('\n'));
}

void TstShell::handlerCatches_data()
{
    // Selects what the thrower raises: 0 TarvoError, 1 DbError, 2 std::runtime_error, 3
    // AbortAction.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // empty: no box

    QTest::newRow("program error") << 0 << QStringLiteral("Código já cadastrado");
    QTest::newRow("database error") << 1 << QStringLiteral("violation of PRIMARY KEY");
    QTest::newRow("library error") << 2 << QStringLiteral("bad_alloc aqui");
    // An abort carries no text, so the handler must stay silent.
    QTest::newRow("abort") << 3 << QString();
}

void TstShell::handlerCatches()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    ScriptedMessages msgs;
    Thrower t;
    // Captures by value, since the lambda is called inside the event delivery below.
    t.fail = [kind, message] {
        switch (kind) {
        case 0: throw TarvoError(message);
        case 1: throw DbError(message, -803, QStringLiteral("INSERT INTO SETOR"));
        case 2: throw std::runtime_error(message.toStdString());
        default: throw AbortAction();
        }
    };
    QEvent ev(QEvent::User);
    // sendEvent delivers at once; the throw must not escape it, because the application object
    // built in main catches it and shows the box.
    QCoreApplication::sendEvent(&t, &ev);
    if (message.isEmpty()) {
        QCOMPARE(msgs.count(), 0);
    } else {
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.shown().first().kind, Msg::Kind::Error);
        // For a DbError the box text is built from the message alone; the error code and the SQL
        // text are not shown.
        QCOMPARE(msgs.lastText(), supportErrorText(message));
    }
    // And the program carries on.
    t.fail = nullptr;
    QEvent again(QEvent::User);
    QCoreApplication::sendEvent(&t, &again);
    QCOMPARE(t.delivered, 2);
}

void TstShell::menuActionErrorReachesHandler()
{
    TestDb db;
    auto w = mainFor(db);
    // A factory that throws stands for a screen that fails while being built.
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafGrupo"), []() -> QWidget * {
        throw TarvoError(QStringLiteral("Gráfico indisponível"));
    });
    ScriptedMessages msgs;
    // Triggered through a queued call, so the throw happens inside processEvents, where the
    // application's handler catches it.
    QMetaObject::invokeMethod(w->menuItem(QStringLiteral("Gastos_por_Grupo")), "trigger",
                              Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.lastText(), supportErrorText(QStringLiteral("Gráfico indisponível")));
    // The failed factory leaves no sub-window behind.
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
}

// ---- focus colouring -------------------------------------------------------------------

void TstShell::focusClasses_data()
{
    QTest::addColumn<QString>("widget");
    // excluded and hasColor are independent: a label is not excluded but has no colour to change.
    QTest::addColumn<bool>("excluded");
    QTest::addColumn<bool>("hasColor");

    QTest::newRow("line edit") << "QLineEdit" << false << true;
    QTest::newRow("combo") << "QComboBox" << false << true;
    QTest::newRow("spin box") << "QSpinBox" << false << true;
    QTest::newRow("date edit") << "QDateEdit" << false << true;
    QTest::newRow("memo") << "QPlainTextEdit" << false << true;
    QTest::newRow("label") << "QLabel" << false << false;
    QTest::newRow("button") << "QPushButton" << true << false;
    QTest::newRow("check box") << "QCheckBox" << true << false;
    QTest::newRow("radio") << "QRadioButton" << true << false;
    QTest::newRow("table") << "QTableView" << true << false;
    QTest::newRow("data grid") << "DbGrid" << true << false;
    QTest::newRow("group box") << "QGroupBox" << true << false;
    QTest::newRow("panel") << "QFrame" << true << false;
    QTest::newRow("container") << "QWidget" << true << false;
    QTest::newRow("dialog") << "QDialog" << true << false;
    QTest::newRow("mdi child") << "QMdiSubWindow" << true << false;
}

void TstShell::focusClasses()
{
    QFETCH(QString, widget);
    QFETCH(bool, excluded);
    QFETCH(bool, hasColor);
    QWidget form;
    // One factory per row name; each widget is a child of form and is deleted with it.
    const QHash<QString, std::function<QWidget *()>> make = {
        {"QLineEdit", [&] { return new QLineEdit(&form); }},
        {"QComboBox", [&] { return new QComboBox(&form); }},
        {"QSpinBox", [&] { return new QSpinBox(&form); }},
        {"QDateEdit", [&] { return new QDateEdit(&form); }},
        {"QPlainTextEdit", [&] { return new QPlainTextEdit(&form); }},
        {"QLabel", [&] { return new QLabel(&form); }},
        {"QPushButton", [&] { return new QPushButton(&form); }},
        {"QCheckBox", [&] { return new QCheckBox(&form); }},
        {"QRadioButton", [&] { return new QRadioButton(&form); }},
        {"QTableView", [&] { return new QTableView(&form); }},
        {"DbGrid", [&] { return new DbGrid(&form); }},
        {"QGroupBox", [&] { return new QGroupBox(&form); }},
        {"QFrame", [&] { return new QFrame(&form); }},
        {"QWidget", [&] { return new QWidget(&form); }},
        {"QDialog", [&] { return new QDialog(&form); }},
        {"QMdiSubWindow", [&] { return new QMdiSubWindow(&form); }},
    };
    // Every widget name in the data rows must have an entry here, or the lookup gives an empty
    // function.
    QWidget *w = make.value(widget)();
    QCOMPARE(FocusColor::isExcluded(w), excluded);
    QCOMPARE(FocusColor::hasColor(w), hasColor);

    // Focused after an edit: the edit always turns white, the newcomer yellow if it can.
    auto *before = new QLineEdit(&form);
    const QColor untouched(10, 20, 30);
    // A known colour set beforehand lets the check tell whether focusChanged painted w.
    FocusColor::setColor(w, untouched);
    FocusColor fc;
    // From nullptr to before gives the edit the focus; the second call then moves the focus to w.
    fc.focusChanged(nullptr, before);
    fc.focusChanged(before, w);
    QCOMPARE(FocusColor::color(before), FocusColor::leaveColor());
    QCOMPARE(FocusColor::color(w),
             !excluded && hasColor ? FocusColor::focusColor() : untouched);
    // w is remembered even when it was not painted.
    QCOMPARE(fc.remembered(), w);
}

void TstShell::focusEditToGrid()
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *grid = new DbGrid(&form);
    const QColor gridColor(200, 10, 10);
    FocusColor::setColor(grid, gridColor);
    FocusColor fc;
    fc.focusChanged(nullptr, edit);
    QCOMPARE(FocusColor::color(edit), QColor(255, 255, 176));
    // An excluded grid keeps its own colour while the edit it left turns white.
    fc.focusChanged(edit, grid);
    QCOMPARE(FocusColor::color(edit), QColor(255, 255, 255));
    QCOMPARE(FocusColor::color(grid), gridColor);
}

void TstShell::focusGridToEdit()
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *grid = new QTableView(&form);
    const QColor gridColor(10, 200, 10);
    FocusColor::setColor(grid, gridColor);
    // The edit gets the grid's colour first, so the yellow checked afterwards proves it was
    // painted.
    FocusColor::setColor(edit, gridColor);
    FocusColor fc;
    fc.focusChanged(nullptr, grid);
    fc.focusChanged(grid, edit);
    QCOMPARE(FocusColor::color(edit), QColor(255, 255, 176));
    // The grid is the widget that lost focus, but it is excluded, so it is not whitened.
    QCOMPARE(FocusColor::color(grid), gridColor);
}

void TstShell::focusToControlWithoutColor()
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *label = new QLabel(&form);
    auto *next = new QLineEdit(&form);
    const QColor labelColor(1, 2, 3);
    FocusColor::setColor(label, labelColor);
    FocusColor fc;
    fc.focusChanged(nullptr, edit);
    fc.focusChanged(edit, label);
    QCOMPARE(FocusColor::color(edit), FocusColor::leaveColor());
    QCOMPARE(FocusColor::color(label), labelColor);
    QCOMPARE(fc.remembered(), label);
    // The label was remembered in place of the edit: the next move leaves the edit alone.
    FocusColor::setColor(edit, labelColor);
    fc.focusChanged(label, next);
    QCOMPARE(FocusColor::color(edit), labelColor);
    QCOMPARE(FocusColor::color(next), FocusColor::focusColor());
}

void TstShell::focusToNothingForgets()
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *other = new QLineEdit(&form);
    FocusColor fc;
    fc.focusChanged(nullptr, edit);
    // Focus going to nothing clears the remembered widget without whitening it; the edit stays
    // yellow.
    fc.focusChanged(edit, nullptr);
    QCOMPARE(fc.remembered(), nullptr);
    QCOMPARE(FocusColor::color(edit), FocusColor::focusColor());
    fc.focusChanged(nullptr, other);
    // With nothing remembered, the next move paints other and leaves the old edit yellow.
    QCOMPARE(FocusColor::color(edit), FocusColor::focusColor());
    QCOMPARE(FocusColor::color(other), FocusColor::focusColor());
}

void TstShell::focusRememberedWindowGone()
{
    QWidget form;
    auto *other = new QLineEdit(&form);
    FocusColor fc;
    {
        // child and its edit are destroyed at the end of this scope; the remembered pointer must
        // fall back to nullptr rather than dangle.
        QWidget child;
        auto *edit = new QLineEdit(&child);
        fc.focusChanged(nullptr, edit);
    }
    QCOMPARE(fc.remembered(), nullptr);
    fc.focusChanged(nullptr, other);
    QCOMPARE(fc.remembered(), other);
    QCOMPARE(FocusColor::color(other), FocusColor::focusColor());
}

void TstShell::focusFollowsApplication()
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *button = new QPushButton(QStringLiteral("OK"), &form);
    auto *other = new QLineEdit(&form);
    edit->move(0, 0);
    button->move(0, 40);
    other->move(0, 80);
    FocusColor fc;
    // install hooks real application focus changes, and the form is shown and activated so
    // setFocus produces them; QTRY waits because they arrive through events.
    fc.install();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTRY_COMPARE(FocusColor::color(edit), FocusColor::focusColor());
    button->setFocus();
    // Moving to the excluded button still whitens the edit that lost focus.
    QTRY_COMPARE(FocusColor::color(edit), FocusColor::leaveColor());
    other->setFocus();
    QTRY_COMPARE(FocusColor::color(other), FocusColor::focusColor());
}

// ---- main window -----------------------------------------------------------------------

void TstShell::closeRefusedWhileChildOpen()
{
    TestDb db;
    auto w = mainFor(db);
    // Registered before openScreen, which builds the screen from this factory.
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadRecurso"), [] { return new Screen; });
    w->show();
    QWidget *screen = w->openScreen(QStringLiteral("TFrmCadRecurso"));
    QVERIFY(screen);

    ScriptedMessages msgs;
    // Closing is refused while a sub-window is open, with one information box.
    QVERIFY(!w->close());
    QCOMPARE(msgs.count(), 1);
    QCOMPARE(msgs.shown().first().kind, Msg::Kind::Information);
    QCOMPARE(msgs.lastText(),
             QStringLiteral("ATENÇÃO : Existe(m) uma ou mais janelas abertas no momento !!!\r"
                            "Feche todas as janelas antes de encerrar a execução do Sistema ?"));
    QVERIFY(w->isVisible());
    QVERIFY(screen->isVisible());
    QVERIFY(w->tb_geral()->isOpen());

    w->mdiArea()->subWindowList().first()->close();
    // Flushes the deferred deletion of the closed sub-window, after which no open screen of that
    // class is found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w->openScreenOf(QStringLiteral("TFrmCadRecurso")));

    msgs.clear();
    // With no screen open, Sair_ closes without a box, closes the tables and clears the global
    // FrmPrincipal.
    w->menuItem(QStringLiteral("Sair_"))->trigger();
    QCOMPARE(msgs.count(), 0);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->tb_geral()->isOpen());
    QVERIFY(!w->TB_Setor()->isOpen());
    QCOMPARE(FrmPrincipal, nullptr);
}

void TstShell::statusBarPanels()
{
    TestDb db;
    auto w = mainFor(db);
    // Seven panels, indices 0 to 6, the last one empty.
    const QStringList texts = {QStringLiteral("Utilize as seguintes Teclas de Atalho p/ as operações"),
                               QStringLiteral("<F4> Inserir"), QStringLiteral("<F5> Alterar"),
                               QStringLiteral("<F6> Deletar"), QStringLiteral("<F7> Gravar"),
                               QStringLiteral("<F8> Cancelar"), QString()};
    QCOMPARE(w->statusBar()->objectName(), QStringLiteral("StatusBar1"));
    for (int i = 0; i < texts.size(); ++i) {
        auto *panel = w->statusBar()->findChild<QLabel *>(QStringLiteral("StatusBar1_Panel%1").arg(i));
        QVERIFY2(panel, qPrintable(QString::number(i)));
        QCOMPARE(panel->text(), texts[i]);
        // Only panel 0 is drawn without a frame.
        QCOMPARE(panel->frameShape() == QFrame::NoFrame, i == 0);
    }
    QVERIFY(!w->statusBar()->findChild<QLabel *>(QStringLiteral("StatusBar1_Panel7")));
    QCOMPARE(w->windowTitle(), QStringLiteral("qtMorvane"));
    // Building the main window sets the global FrmPrincipal to it.
    QCOMPARE(FrmPrincipal, w.get());
}

void TstShell::menuBuiltFromTree()
{
    TestDb db;
    auto w = mainFor(db);
    QStringList walked;
    // Visits menu actions in tree order with their nesting level; separators are not visited.
    w->forEachMenuItem([&](QAction *a, int level) {
        walked << QStringLiteral("%1 %2 %3").arg(level).arg(a->objectName(), a->text());
    });
    QStringList expected;
    for (const MenuDef &d : menuTree()) {
        const QString name = QString::fromLatin1(d.name);
        // A caption of "-" marks a separator: it must exist as a separator action under its name
        // and is left out of the expected walk.
        if (QString::fromUtf8(d.caption) == QLatin1String("-")) {
            auto *sep = w->findChild<QAction *>(name);
            QVERIFY2(sep && sep->isSeparator(), d.name);
            continue;
        }
        expected << QStringLiteral("%1 %2 %3").arg(d.level).arg(name, QString::fromUtf8(d.caption));
    }
    QCOMPARE(walked, expected);
    QCOMPARE(w->menuItem(QStringLiteral("Manutencao_de_Usuarios"))->text(),
             QStringLiteral("Manutenção de  Usuário"));
    // menu() finds a submenu only for items with children; Fornecedor is a leaf item.
    QVERIFY(w->menu(QStringLiteral("Rel_Atividade")));
    QVERIFY(!w->menu(QStringLiteral("Fornecedor")));
}

void TstShell::screenOpensOnce()
{
    TestDb db;
    auto w = mainFor(db);
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadFornecedor"), [] { return new Screen; });
    // Reset after registering, so only constructions made by this test are counted.
    Screen::created = 0;
    QAction *item = w->menuItem(QStringLiteral("Fornecedor"));
    item->trigger();
    QWidget *first = w->openScreenOf(QStringLiteral("TFrmCadFornecedor"));
    QVERIFY(first);
    // The title comes from the shell, since Screen sets none.
    QCOMPARE(first->windowTitle(), QStringLiteral("Manutenção de Fornecedores"));
    QVERIFY(w->mdiArea()->subWindowList().first()->isMaximized());
    // A second trigger brings the open screen forward instead of building another.
    item->trigger();
    QCOMPARE(Screen::created, 1);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w->openScreenOf(QStringLiteral("TFrmCadFornecedor")), first);

    // A screen that closes itself clears the reference; the next click builds a new one.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A second round handles any deferred deletion posted while the first was being handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w->openScreenOf(QStringLiteral("TFrmCadFornecedor")));
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    item->trigger();
    QCOMPARE(Screen::created, 2);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
}

void TstShell::unregisteredItemDoesNothing()
{
    TestDb db;
    auto w = mainFor(db);
    // An item with no registered screen stays enabled, and triggering it opens nothing.
    QAction *item = w->menuItem(QStringLiteral("Relatrio_Recurso_Mes"));
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
}

void TstShell::equipeShowsAboutBox()
{
    TestDb db;
    auto w = mainFor(db);
    ModalWatcher modals;
    w->menuItem(QStringLiteral("Equipe"))->trigger();
    // Equipe shows only the modal FrmSobre and opens no sub-window.
    QCOMPARE(modals.seen, QStringList{QStringLiteral("FrmSobre")});
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
}

// ---- secretariat choice ----------------------------------------------------------------

void TstShell::secretariatChoice_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    // Positions follow the order of insertion below, which is neither code order (2, 5, 9) nor
    // name order.
    QTest::newRow("first") << 0 << 5 << QStringLiteral("OBRAS");
    QTest::newRow("second") << 1 << 2 << QStringLiteral("SAUDE");
    QTest::newRow("third") << 2 << 9 << QStringLiteral("EDUCAÇÃO");
}

void TstShell::secretariatChoice()
{
    QFETCH(int, position);
    QFETCH(int, code);
    QFETCH(QString, name);
    TestDb db;
    db.execScript(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (5, 'OBRAS');"
                                 "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'SAUDE');"
                                 "INSERT INTO SETOR (CDSETOR, NOME) VALUES (9, 'EDUCAÇÃO')"));
    auto w = mainFor(db);
    // Both stay hidden until the choice is offered.
    QVERIFY(w->Rdb_setor()->isHidden());
    QVERIFY(w->Painel_setor()->isHidden());

    w->offerSecretariatChoice();
    QCOMPARE(w->Rdb_setor()->title(), QStringLiteral("ESCOLHA A SECRETARIA"));
    QVERIFY(!w->Rdb_setor()->isHidden());
    QVERIFY(!w->Painel_setor()->isHidden());
    QCOMPARE(w->Painel_Setor1()->text(), QStringLiteral(" » Escolha uma Secretaria «"));
    // Menus that need a secretariat are disabled until one is chosen; the others stay enabled.
    const char *secretariatMenus[] = {"Cadastros_Base", "Movimentos", "Relatorio"};
    const char *otherMenus[] = {"Controle_Acesso", "Graficos", "Sobre", "Sair"};
    for (const char *m : secretariatMenus)
        QVERIFY2(!w->menuItem(QString::fromLatin1(m))->isEnabled(), m);
    for (const char *m : otherMenus)
        QVERIFY2(w->menuItem(QString::fromLatin1(m))->isEnabled(), m);

    const auto radios = w->Rdb_setor()->findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 3);
    // Clicking with nothing chosen leaves everything as it was.
    w->Rdb_setorClick();
    QCOMPARE(gCodSetor, 0);

    // click() emits the button's click, which runs the handler that stores the chosen code and
    // name.
    radios[position]->click();
    QCOMPARE(gCodSetor, code);
    QCOMPARE(gNomeSetor, name);
    // The panel text has two spaces before the name.
    QCOMPARE(w->Painel_Setor1()->text(), QStringLiteral(" Secretaria Logado:  ") + name);
    for (const char *m : secretariatMenus)
        QVERIFY2(w->menuItem(QString::fromLatin1(m))->isEnabled(), m);
}

void TstShell::secretariatListHeight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    // The heights are 35 per entry in both rows: 35 × 1 = 35 and 35 × 12 = 420.
    QTest::newRow("one") << 1 << 35;
    QTest::newRow("twelve") << 12 << 420;
}

void TstShell::secretariatListHeight()
{
    QFETCH(int, count);
    QFETCH(int, height);
    TestDb db;
    QStringList inserts;
    // Codes are multiples of 3 (3, 6, …), so they do not line up with the positions.
    for (int i = 1; i <= count; ++i)
        inserts << QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (%1, 'SECRETARIA %1')").arg(i * 3);
    db.execScript(inserts.join(';'));
    auto w = mainFor(db);
    w->offerSecretariatChoice();
    QCOMPARE(w->Rdb_setor()->height(), height);
    QCOMPARE(w->Rdb_setor()->findChildren<QRadioButton *>().size(), count);
    // Offered again, the list is rebuilt rather than added to.
    w->offerSecretariatChoice();
    QCOMPARE(w->Rdb_setor()->findChildren<QRadioButton *>().size(), count);
    QCOMPARE(w->Rdb_setor()->height(), height);
}

void TstShell::secretariatListHiddenByScreens()
{
    TestDb db;
    db.execScript(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'OBRAS')"));
    auto w = mainFor(db);
    // Never offered (ordinary user): a screen closing does not bring it up.
    w->showSecretariatChoice();
    QVERIFY(w->Rdb_setor()->isHidden());
    w->offerSecretariatChoice();
    w->hideSecretariatChoice();
    QVERIFY(w->Rdb_setor()->isHidden());
    w->setSecretariatChoiceVisible(true);
    QVERIFY(!w->Rdb_setor()->isHidden());
}

int main(int argc, char **argv)
{
    // The shell's own application object is built instead of the one QTEST_MAIN would make, so
    // events sent during the tests go through its error handler.
    TarvoApplication app(argc, argv);
    TstShell tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_shell.moc"
