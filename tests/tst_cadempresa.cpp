/*
 * Tests the company maintenance screen TFrmCadEmpresa against a seeded TestDb and a FakeShell that
 * supplies the main window's company and settings datasets. Tests open the screen, press function
 * keys (F4 insert, F5 edit, F6 delete, F7 save, F8 cancel) and check the database, often through a
 * second connection. They also check how the shell sees the change. The picture chooser is
 * replaced through the static seletorImagem hook, and ScriptedMessages records every message box.
 * The last test starts the real main window from an INI file in a temporary folder.
 */
#include "access/UCadEmpresa.h"
#include "app/AppScreens.h"
#include "platform/ClientDataSet.h"
#include "platform/DbImage.h"
#include "platform/DbMaskEdit.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "shell/TarvoApplication.h"
#include "shell/ULogin.h"
#include "shell/UPrincipal.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One EMPRESA row with code 1, so an insert expects code 2. The GERAL row holds 'N', so the limit
// switch starts off.
const char *const kSeed =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
    "INSERT INTO EMPRESA (CDEMPRESA, NOME, CIDADE, UF) VALUES (1, 'PREFEITURA MUNICIPAL DE EXEMPLO', "
    "'JALES', 'SP');"
    "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'N')";

// A picture with something to compare: four coloured quarters.
QImage quadros(int w, int h)
{
    // The right and bottom quarters use w - w / 2 and h - h / 2, so odd sizes leave no unpainted
    // strip. For w = 5, the left part is 2 wide and the right part 3.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return img;
}

// Encodes to PNG in memory. It is used for a stored old logo and, cut short, for a truncated file.
QByteArray png(const QImage &img)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

} // namespace

class TestCadEmpresa : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Holds a reference to the test database, so cleanup resets it before t.
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<QTemporaryDir> dir;

    // Activates the window so focus and function keys reach the screen. A timeout only warns, and
    // the test's own checks then decide.
    std::unique_ptr<TFrmCadEmpresa> openScreen()
    {
        auto s = std::make_unique<TFrmCadEmpresa>(&t->db());
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    // Sends to the focused widget, where the screen's key handling sees it, and falls back to the
    // screen itself.
    static void key(QWidget *screen, Qt::Key k, Qt::KeyboardModifiers mod = {})
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, k, mod);
    }
    // Selecting all first makes the typed text replace the old value rather than extend it.
    static void retype(QLineEdit *w, const QString &text)
    {
        w->setFocus();
        w->selectAll();
        QTest::keyClicks(w, text);
    }
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    QString file(const QString &name) const { return dir->filePath(name); }
    // Chooses the picture file with the screen's button.
    void buscaImagem(TFrmCadEmpresa *s, const QString &path)
    {
        // The hook records the filter the screen offers and returns the given path instead of
        // opening a file chooser.
        QString filtro;
        TFrmCadEmpresa::seletorImagem = [&](const QString &f) {
            filtro = f;
            return path;
        };
        QTest::mouseClick(s->Bt_BuscaImagem(), Qt::LeftButton);
        // Cleared at once because the lambda captures locals of this function by reference.
        TFrmCadEmpresa::seletorImagem = nullptr;
        QVERIFY(filtro.startsWith(QStringLiteral("Bitmaps (*.bmp)")));
        QVERIFY(filtro.contains(QStringLiteral("*.png")) && filtro.contains(QStringLiteral("*.jpg")));
    }

private slots:
    void init()
    {
        // The session is reset before anything opens, and the seed runs before the shell so the
        // shell opens the seeded rows.
        resetSession();
        t = std::make_unique<TestDb>();
        t->execScript(QString::fromLatin1(kSeed));
        shell = std::make_unique<FakeShell>(t->db());
        msgs = std::make_unique<ScriptedMessages>();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The hook is cleared, then the objects are freed in reverse dependency order: messages,
        // shell, database, and the folder last.
        TFrmCadEmpresa::seletorImagem = nullptr;
        msgs.reset();
        shell.reset();
        t.reset();
        dir.reset();
    }

    void editsTheMainWindowsRecordOnCadastroOnly()
    {
        auto s = openScreen();
        QCOMPARE(s->windowTitle(), QStringLiteral("Manutenção de Empresa"));
        // The screen edits the shell's own company dataset, not a copy.
        QCOMPARE(s->dataSet(), shell->empresa());
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        QVERIFY(s->findChild<QWidget *>("txtConsulta")->isHidden());
        // Ctrl+Tab and Ctrl+PageUp must not leave page 1, the page with the data.
        key(s.get(), Qt::Key_Tab, Qt::ControlModifier);
        key(s.get(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(s->pageControl()->currentIndex(), 1);
        for (const char *b : {"Inserir", "Alterar", "Deletar", "Gravar", "Cancelar", "Sair"})
            QVERIFY(s->button(b));
        for (const char *b : {"Primeiro", "Anterior", "Proximo", "Ultimo", "Adicionar"})
            QVERIFY(!s->button(b));
        QCOMPARE(s->findChild<QLineEdit *>("edit_Nome")->text(), QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
        QVERIFY(!s->CheckBox_Limite()->isChecked());
        // The data panel stays disabled until editing starts.
        QVERIFY(!s->painelDados()->isEnabled());
        s->close();
        // The record stays open for the rest of the run.
        QVERIFY(shell->empresa()->isOpen());
    }

    void nameChangeIsSeenAtOnce()
    {
        auto s = openScreen();
        // F5 starts editing and puts focus in the name field.
        key(s.get(), Qt::Key_F5);
        auto *nome = s->findChild<QLineEdit *>("edit_Nome");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nome));
        retype(nome, QStringLiteral("Prefeitura de Santa Clara"));
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        // The shell sees the new name right after the save, without a refresh.
        QCOMPARE(shell->nomeEmpresa(), QStringLiteral("Prefeitura de Santa Clara"));
        QVERIFY(!shell->empresa()->hasPendingChanges());
        QCOMPARE(db("SELECT NOME FROM EMPRESA").toString(), QStringLiteral("Prefeitura de Santa Clara"));
        // CIDADE is untouched, which shows the save wrote only the changed column.
        QCOMPARE(db("SELECT CIDADE FROM EMPRESA").toString(), QStringLiteral("JALES"));
    }

    void limitSwitchIsStoredWithTheRow_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("settingsRow");
        QTest::newRow("saved") << true << true;
        QTest::newRow("cancelled") << false << true;
        QTest::newRow("saved without a settings row yet") << true << false;
    }
    void limitSwitchIsStoredWithTheRow()
    {
        QFETCH(bool, save);
        QFETCH(bool, settingsRow);
        // With the GERAL row removed, saving must create the setting. The shell's settings dataset
        // is refreshed so it sees the deletion.
        if (!settingsRow) {
            t->execScript("DELETE FROM GERAL");
            shell->geral()->refresh();
        }
        {
            auto s = openScreen();
            key(s.get(), Qt::Key_F5);
            s->CheckBox_Limite()->setFocus();
            QTest::keyClick(s->CheckBox_Limite(), Qt::Key_Space);
            QVERIFY(s->CheckBox_Limite()->isChecked());
            // The limit check reads the main window's record while the screen edits it.
            QVERIFY(shell->usaLimiteAtividade());
            // F7 saves and F8 cancels. Either way GERAL must leave the editing state.
            key(s.get(), save ? Qt::Key_F7 : Qt::Key_F8);
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(shell->usaLimiteAtividade(), save);
            QVERIFY(!shell->geral()->isEditing());
        }
        // The database opened again.
        shell.reset();
        // The old shell is dropped first. A new connection, shell and screen must all read back
        // what was saved.
        std::unique_ptr<Db> again = t->connectAgain();
        FakeShell reopened(*again);
        QCOMPARE(reopened.usaLimiteAtividade(), save);
        TFrmCadEmpresa s(again.get());
        QCOMPARE(s.CheckBox_Limite()->isChecked(), save);
    }

    void refusedRowKeepsTheSwitchToo()
    {
        auto s = openScreen();
        key(s.get(), Qt::Key_F5);
        QTest::keyClick(s->CheckBox_Limite(), Qt::Key_Space);
        retype(s->findChild<QLineEdit *>("edit_Nome"), QStringLiteral("OUTRO NOME"));
        // Deleting the company row through a second connection makes the save fail with one
        // warning.
        t->connectAgain()->exec("DELETE FROM EMPRESA");
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QVERIFY(msgs->lastText().startsWith(QStringLiteral("Não foi possível completar a operação!")));
        // The switch is not stored either, so the company row and GERAL fail together and the
        // shell keeps its old name.
        QCOMPARE(db("SELECT USA_LIMITE_ATIVIDADE FROM GERAL").toString(), QStringLiteral("N"));
        QVERIFY(!shell->usaLimiteAtividade());
        QCOMPARE(shell->nomeEmpresa(), QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
        QVERIFY(!s->dataSet()->isEditing());
    }

    void logoRoundTrip()
    {
        const QImage original = quadros(40, 30);
        // A small PNG, expected to be stored byte for byte as read from the file.
        QVERIFY(original.save(file("logo.png")));
        auto s = openScreen();
        key(s.get(), Qt::Key_F5);
        buscaImagem(s.get(), file("logo.png"));
        QVERIFY(s->DBImage1()->temImagem());
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QFile f(file("logo.png"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Read back through another connection.
        const QByteArray stored = t->connectAgain()->scalar("SELECT FOTO FROM EMPRESA").toByteArray();
        QCOMPARE(stored, bytes);
        // The conversion makes the comparison ignore the pixel format the decoder returns.
        QCOMPARE(QImage::fromData(stored).convertToFormat(QImage::Format_RGB32), original);
        QCOMPARE(shell->empresa()->value("FOTO").toByteArray(), bytes);
    }

    void unreadablePictureKeepsTheOldLogo_data()
    {
        QTest::addColumn<QString>("name");
        // The missing-file row writes nothing, so its path does not exist.
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        QTest::newRow("missing file") << "sumiu.bmp" << QByteArray();
        QTest::newRow("not a picture") << "texto.bmp" << QByteArray("isto nao e uma imagem");
        QTest::newRow("truncated png") << "metade.png" << png(quadros(50, 50)).left(60);
    }
    void unreadablePictureKeepsTheOldLogo()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QByteArray old = png(quadros(20, 20));
        // An old logo is stored and the shell refreshed, so the screen opens showing it.
        t->db().exec("UPDATE EMPRESA SET FOTO = :F", {{"F", old}});
        shell->empresa()->refresh();
        if (!content.isEmpty()) {
            QFile f(file(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto s = openScreen();
        QVERIFY(s->DBImage1()->temImagem());
        key(s.get(), Qt::Key_F5);
        buscaImagem(s.get(), file(name));
        // One warning naming the file. The picture keeps the old bytes, and saving writes the old
        // logo back.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QVERIFY(msgs->lastText().contains(name));
        QCOMPARE(s->DBImage1()->bytes(), old);
        QVERIFY(s->DBImage1()->temImagem());
        key(s.get(), Qt::Key_F7);
        QCOMPARE(t->db().scalar("SELECT FOTO FROM EMPRESA").toByteArray(), old);
    }

    void largePictureIsScaledDown()
    {
        // About 15 MB as a bitmap.
        const QImage big = quadros(2600, 2000);
        // The BMP must exceed 10 MB for the scaling path to be exercised.
        QVERIFY(big.save(file("grande.bmp"), "BMP"));
        QVERIFY(QFileInfo(file("grande.bmp")).size() > 10 * 1024 * 1024);
        auto s = openScreen();
        key(s.get(), Qt::Key_F5);
        buscaImagem(s.get(), file("grande.bmp"));
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        const QByteArray stored = db("SELECT FOTO FROM EMPRESA").toByteArray();
        QVERIFY(stored.startsWith("\x89PNG"));
        const QImage back = QImage::fromData(stored);
        // The stored PNG is scaled so the width equals kLadoMaximo and the height keeps the
        // 2000:2600 ratio to within one pixel.
        QCOMPARE(back.width(), DbImage::kLadoMaximo);
        QVERIFY(qAbs(back.height() - 2000.0 * DbImage::kLadoMaximo / 2600) < 1.0);
        // Still the same picture: the quarters keep their colours.
        QCOMPARE(back.pixelColor(100, 100), QColor(Qt::red));
        QCOMPARE(back.pixelColor(900, 700), QColor(Qt::yellow));
    }

    void deleteAsksWithOneQuestionMark()
    {
        auto s = openScreen();
        // Answering No means the confirmation must leave the row in place.
        msgs->answer(Msg::No);
        key(s.get(), Qt::Key_F6);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Confirmation);
        QCOMPARE(msgs->lastText(), QStringLiteral("Deseja realmente deletar o registro?"));
        QCOMPARE(db("SELECT COUNT(*) FROM EMPRESA").toInt(), 1);
    }

    void insertTakesTheNextCodeAndNeedsAName()
    {
        auto s = openScreen();
        // F4 inserts and proposes code 2, after the seeded 1.
        key(s.get(), Qt::Key_F4);
        QCOMPARE(s->dataSet()->value("CDEMPRESA").toInt(), 2);
        key(s.get(), Qt::Key_F7);
        // Saving without a name gives one message naming the field. The second save adds none.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), QStringLiteral("Peencha os campos! ((Nome Prefeitura))"));
        // Types into whatever has focus, so this relies on the screen moving focus to the missing
        // name field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nova Prefeitura"));
        key(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(db("SELECT NOME FROM EMPRESA WHERE CDEMPRESA = 2").toString(), QStringLiteral("Nova Prefeitura"));
        // The main window now works on the row this screen moved to.
        QCOMPARE(shell->nomeEmpresa(), QStringLiteral("Nova Prefeitura"));
    }

    void cnpjIsTypedThroughItsMask()
    {
        auto s = openScreen();
        // The mask allows only digits, and the stored value keeps the mask's punctuation.
        QCOMPARE(s->edit_cpf()->inputMask(), QStringLiteral("00.000.000/0000-00;_"));
        key(s.get(), Qt::Key_F5);
        s->edit_cpf()->setFocus();
        // Moves the cursor to the first mask position so all fourteen digits land in order.
        s->edit_cpf()->home(false);
        QTest::keyClicks(s->edit_cpf(), QStringLiteral("12345678000190"));
        key(s.get(), Qt::Key_F7);
        QCOMPARE(db("SELECT CNPJ FROM EMPRESA").toString(), QStringLiteral("12.345.678/0001-90"));
        QCOMPARE(s->edit_cpf()->text(), QStringLiteral("12.345.678/0001-90"));
        // Emptied, it stores nothing rather than the bare punctuation.
        key(s.get(), Qt::Key_F5);
        s->edit_cpf()->setFocus();
        s->edit_cpf()->selectAll();
        QTest::keyClick(s->edit_cpf(), Qt::Key_Delete);
        key(s.get(), Qt::Key_F7);
        // Clearing every digit stores NULL, not the mask's punctuation alone.
        QVERIFY(db("SELECT CNPJ FROM EMPRESA").isNull());
    }

    // The real main window: its login window shows the new name.
    void loginWindowShowsTheNewName()
    {
        // The fake shell is dropped so the real main window's shell answers Shell::instance().
        shell.reset();
        QTemporaryDir iniDir;
        QFile ini(iniDir.filePath(QStringLiteral("TARVOSECRETARIA.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The INI's SERVIDOR entry points the main window at the test database file, with CRLF
        // line ends.
        ini.write("[DADOS]\r\nSERVIDOR=" + t->path().toLocal8Bit() + "\r\n");
        ini.close();
        // Screens must be registered before openScreen can create one by class name.
        registerApplicationScreens();
        TFrmPrincipal main(iniDir.path());
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *s = qobject_cast<TFrmCadEmpresa *>(main.openScreen(QStringLiteral("TFrmCadEmpresa")));
        QVERIFY(s);
        QCOMPARE(s->dataSet(), main.tb_Empresa());
        // Waits until focus has moved into the screen, so the function keys reach it.
        QTRY_VERIFY(QApplication::focusWidget() && s->isAncestorOf(QApplication::focusWidget()));
        key(s, Qt::Key_F5);
        retype(s->findChild<QLineEdit *>("edit_Nome"), QStringLiteral("Prefeitura de Jales"));
        key(s, Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(Shell::instance()->nomeEmpresa(), QStringLiteral("Prefeitura de Jales"));
        // A login window built afterwards shows the shell's current company name.
        TFrm_Login login(&main);
        QCOMPARE(login.LB_prefeitura()->text(), QStringLiteral("Prefeitura de Jales"));
    }
};

int main(int argc, char **argv)
{
    // A TarvoApplication is built in place of the plain application QTEST_MAIN would create, and
    // the test object is then run with qExec.
    TarvoApplication app(argc, argv);
    TestCadEmpresa tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_cadempresa.moc"
