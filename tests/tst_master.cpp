/*
 * Tests the six master-data maintenance screens (suppliers, resources, activities, activity
 * groups, beneficiaries and activity spending limits) as a user drives them, against a fresh test
 * database for each test. The kTelas table ties each screen class to its table, key column and a
 * row that references it, and the data-driven tests walk that table through porTela or their own
 * rows. Keys reach whichever control has focus: F4 starts a new record, F5 edits, F6 deletes and
 * F7 saves. Messages are captured by ScriptedMessages, and the search dialog and lookup hooks are
 * replaced during a test and cleared in cleanup.
 */
#include "data/UDigitaBusca.h"
#include "master/UCadAtividade.h"
#include "master/UCadAtividadeGastoTot.h"
#include "master/UCadBeneficiario.h"
#include "master/UCadFornecedor.h"
#include "master/UCadGrupoAtiv.h"
#include "master/UCadRecurso.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/TestDb.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// Text of the warning expected when a delete or a save breaks a database relationship or key. The
// test compares it in full, \r line break included.
const QString kIntegridade = QString::fromUtf8(
    "Não foi possível completar a operação!\rVocê está tentando remover ou alterar um registro "
    "que possui relacionamentos com outros registros no Banco de Dados. Por favor, remova todos "
    "os relacionamentos, antes de tentar novamente!");

// What the tests need to know of each master-data screen.
struct Tela
{
    // Name of the screen class, matched by tela() and cria().
    const char *classe;
    // Table the screen maintains. Two screens share ATIVIDADE.
    const char *tabela;
    // Key column, also used to find the code widget as edit_ plus this name.
    const char *codigo;
    // A row of another table that keeps a row of this one from being deleted (%1: its code).
    const char *referencia;
};

// One entry per screen, and the order gives the data-row order in porTela and
// novoCodigoEGravacao_data.
const Tela kTelas[] = {
    {"TFrmCadFornecedor", "FORNECEDOR", "CDFORNECEDOR",
     "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDFORNECEDOR, CDSETOR) VALUES (1, %1, 1)"},
    {"TFrmCadRecurso", "RECURSO", "CDRECURSO",
     "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDRECURSO, CDSETOR) VALUES (1, %1, 1)"},
    {"TFrmCadAtividade", "ATIVIDADE", "CDATIVIDADE",
     "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDSETOR) VALUES (1, %1, 1)"},
    {"TFrmCadGrupoAtiv", "GRUPOATIV", "CDGRUPO",
     "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (90, 'USA O GRUPO', 1, %1)"},
    {"TFrmCadBeneficiario", "BENEFICIARIO", "CDBENEFICIARIO",
     "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDBENEFICIARIO, CDSETOR) VALUES (1, %1, 1)"},
    {"TFrmCadAtividadeGastoTot", "ATIVIDADE", "CDATIVIDADE",
     "INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDATIVIDADE, CDSETOR) VALUES (1, %1, 1)"},
};

// Linear search by class name. An unknown name aborts the test run through qFatal and does not
// return.
const Tela &tela(const QString &classe)
{
    for (const Tela &t : kTelas)
        if (classe == QLatin1String(t.classe))
            return t;
    qFatal("unknown screen");
}

// Matches the class name against each known screen. Any name not matched above builds
// TFrmCadAtividadeGastoTot.
TFrmCadastro *cria(const QString &classe, Db *db)
{
    if (classe == "TFrmCadFornecedor")
        return new TFrmCadFornecedor(db);
    if (classe == "TFrmCadRecurso")
        return new TFrmCadRecurso(db);
    if (classe == "TFrmCadAtividade")
        return new TFrmCadAtividade(db);
    if (classe == "TFrmCadGrupoAtiv")
        return new TFrmCadGrupoAtiv(db);
    if (classe == "TFrmCadBeneficiario")
        return new TFrmCadBeneficiario(db);
    return new TFrmCadAtividadeGastoTot(db);
}

// "[frame/]label" of a field on the Cadastro tab.
QString rotulo(QWidget *w)
{
    // The label comes from the QFormLayout of the field's parent. Without that layout or label the
    // result is "?".
    auto *form = qobject_cast<QFormLayout *>(w->parentWidget()->layout());
    auto *label = form ? qobject_cast<QLabel *>(form->labelForField(w)) : nullptr;
    QString s = label ? label->text() : QStringLiteral("?");
    // A field inside a group box gets the box title in front, for example "DADOS BANCÁRIOS/BANCO".
    if (auto *frame = qobject_cast<QGroupBox *>(w->parentWidget()))
        s = frame->title() + QLatin1Char('/') + s;
    return s;
}

} // namespace

class TestMaster : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Re-created per test, so counts and texts start at zero for each one.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<FakeShell> shell;

    // Builds, shows and activates a screen on the test database, or on db when given, as
    // doisPostosMesmoCodigo does for a second connection. A failed activation only warns, and keys
    // then go wherever focus ends up.
    std::unique_ptr<TFrmCadastro> abre(const QString &classe, Db *db = nullptr)
    {
        std::unique_ptr<TFrmCadastro> s(cria(classe, db ? db : &t->db()));
        s->show();
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("screen not active");
        return s;
    }
    // Sends the key to the focused control, as a keyboard would, so function keys reach the screen
    // through the control the user is in. With no focus it goes to the screen itself.
    static void tecla(QWidget *screen, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen, k, m);
    }
    // Typed key by key into the focused control; accented letters as a keyboard sends them.
    static void digita(const QString &texto, QWidget *alvo = nullptr)
    {
        // Without alvo, focus is read again for each character, because typing can move it.
        for (QChar c : texto) {
            QWidget *w = alvo ? alvo : QApplication::focusWidget();
            // ASCII goes as a plain key click. Other letters send the upper-case letter as the key
            // code and the character itself as the text.
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        }
    }
    // First column of the first row of the query, read through the screen's own connection.
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    // Inserts a row with only code, name and secretariat filled in, straight into the database
    // without going through a screen.
    void linha(const Tela &tl, int codigo, const QString &nome, int setor)
    {
        t->execScript(QStringLiteral("INSERT INTO %1 (%2, NOME, CDSETOR) VALUES (%3, '%4', %5)")
                          .arg(tl.tabela, tl.codigo)
                          .arg(codigo)
                          .arg(nome)
                          .arg(setor));
    }
    // One data row per kTelas entry, named after the screen class.
    static void porTela()
    {
        QTest::addColumn<QString>("classe");
        for (const Tela &tl : kTelas)
            QTest::newRow(tl.classe) << QString::fromLatin1(tl.classe);
    }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        // Runs before gCodSetor is set below, so the session secretariat for every test is 1.
        resetSession();
        // Two secretariats, so rows of secretariat 2 can show being filtered out or not counted.
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
                      "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'N')");
        shell = std::make_unique<FakeShell>(t->db());
        gCodSetor = 1;
    }
    // The static hooks are cleared before the objects go away, because a runner lambda captures a
    // test's locals by reference and must not outlive that test.
    void cleanup()
    {
        DbLookupDialog::setRunHook({});
        TFrmDigitaBusca::runner = nullptr;
        shell.reset();
        msgs.reset();
        t.reset();
    }

    // F4 draws the highest code of the whole table + 1 and stamps the secretariat; F7 writes.
    void novoCodigoEGravacao_data()
    {
        // Two rows per screen: an empty table, and one that holds codes 57 (secretariat 2) and 3
        // (secretariat 1).
        QTest::addColumn<QString>("classe");
        QTest::addColumn<bool>("vazia");
        for (const Tela &tl : kTelas) {
            QTest::addRow("%s vazia", tl.classe) << QString::fromLatin1(tl.classe) << true;
            QTest::addRow("%s 57 noutra", tl.classe) << QString::fromLatin1(tl.classe) << false;
        }
    }
    void novoCodigoEGravacao()
    {
        QFETCH(QString, classe);
        QFETCH(bool, vazia);
        const Tela &tl = tela(classe);
        if (!vazia) {
            linha(tl, 57, "DE OBRAS", 2);
            linha(tl, 3, "DE SAUDE", 1);
        }
        // With rows 57 and 3 the new code is 58, even though 57 belongs to the other secretariat,
        // because the maximum is taken over the whole table.
        const int esperado = vazia ? 1 : 58;
        auto s = abre(classe);
        tecla(s.get(), Qt::Key_F4);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Insert);
        QCOMPARE(s->dataSet()->value(tl.codigo).toInt(), esperado);
        QCOMPARE(s->dataSet()->value("CDSETOR").toInt(), 1);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Cadastro));
        // F4 switches to the Cadastro page and puts focus on the name field, so typing goes
        // straight into it.
        QCOMPARE(QApplication::focusWidget(), s->findChild<DbEdit *>("edit_Nome"));
        digita("novo");
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Browse);
        // Typed "novo" is stored as NOVO, with the secretariat stamped from gCodSetor.
        QCOMPARE(db(QStringLiteral("SELECT NOME || '/' || CDSETOR FROM %1 WHERE %2 = %3")
                        .arg(tl.tabela, tl.codigo)
                        .arg(esperado))
                     .toString(),
                 QString("NOVO/1"));
    }

    void listaSoDaSecretariaPorNome_data() { porTela(); }
    // Only secretariat 1 rows are listed, sorted by name: ABELHA before ZEBRA, and MEIO
    // (secretariat 2) left out.
    void listaSoDaSecretariaPorNome()
    {
        QFETCH(QString, classe);
        const Tela &tl = tela(classe);
        linha(tl, 1, "ZEBRA", 1);
        linha(tl, 2, "MEIO", 2);
        linha(tl, 3, "ABELHA", 1);
        auto s = abre(classe);
        QStringList nomes;
        for (s->dataSet()->first(); !s->dataSet()->eof(); s->dataSet()->next())
            nomes << s->dataSet()->value("NOME").toString();
        QCOMPARE(nomes, QStringList({"ABELHA", "ZEBRA"}));
        QCOMPARE(s->grid()->model()->rowCount(), 2);
    }

    // Captions, grid columns and Cadastro fields in Tab order, as the user meets them.
    void telaComoOUsuarioVe_data()
    {
        // colunas joins each grid column as "field width title" with '|', with the title exactly
        // as stored. campos lists the Cadastro labels in Tab order, with a group box title in
        // front where there is one.
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("colunas");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("fornecedor")
            << "TFrmCadFornecedor" << QString::fromUtf8("Manutenção de Fornecedores")
            << QString::fromUtf8("NOME 35 FORNECEDOR *|ENDERECO 30 ENDEREÇO *|CIDADE 20 CIDADE *|"
                                 "UF 2 UF|CPFCNPJ 18 CPFCNPJ")
            << QStringList{"FORNECEDOR", QString::fromUtf8("ENDEREÇO"), "CIDADE", "UF", "CPF/CNPJ"};
        QTest::newRow("recurso")
            << "TFrmCadRecurso" << QString::fromUtf8("Manutenção de Recursos")
            << QString::fromUtf8("NOME 40 RECURSO *|BANCO 25 BANCO *|NUMCONTA 15 Nº CONTA *|"
                                 "AGENCIA 15 Nº AGÊNCIA *")
            << QStringList{"NOME RECURSO", QString::fromUtf8("DADOS BANCÁRIOS/BANCO"),
                           QString::fromUtf8("DADOS BANCÁRIOS/Nº AGÊNCIA"),
                           QString::fromUtf8("DADOS BANCÁRIOS/Nº CONTA")};
        QTest::newRow("atividade")
            << "TFrmCadAtividade" << QString::fromUtf8("Manutenção de Atividades")
            << QString("MARCAR 10 MARCAR|NOME 60 ATIVIDADE *|Grupo 40 GRUPO")
            << QStringList{"NOME DA ATIVIDADE", "GRUPO DA ATIVIDADE"};
        QTest::newRow("grupo")
            << "TFrmCadGrupoAtiv" << QString::fromUtf8("Manutenção de Grupo de Atividades")
            << QString("NOME 60 GRUPO DE ATIVIDADES *") << QStringList{"NOME GRUPO ATIVIDADE"};
        QTest::newRow("beneficiario")
            << "TFrmCadBeneficiario" << QString::fromUtf8("Manutenção de Beneficiário")
            << QString("NOME 40 NOME *|CPF 18 CPF|RG 15 RG|LOGRADOURO 40 LOGRADOURO *|"
                       "CIDADE 20 CIDADE *|DTCADASTRO 15 DATA CADASTRO *")
            << QStringList{QString::fromUtf8("NOME BENEFICIÁRIO"), "DOCUMENTOS/CPF", "DOCUMENTOS/RG",
                           QString::fromUtf8("ENDEREÇO/LOGRADOURO"), QString::fromUtf8("ENDEREÇO/CIDADE"),
                           "DATA CADASTRO"};
        QTest::newRow("limite")
            << "TFrmCadAtividadeGastoTot" << QString::fromUtf8("Manutenção de Gastos por Atividade ")
            << QString("MARCAR 10 MARCAR|NOME 60 ATIVIDADE *|Grupo 40 GRUPO")
            << QStringList{"NOME DA ATIVIDADE", "GRUPO DA ATIVIDADE", "GASTO MAX. MENSAL"};
    }
    void telaComoOUsuarioVe()
    {
        QFETCH(QString, classe);
        QFETCH(QString, caption);
        QFETCH(QString, colunas);
        QFETCH(QStringList, campos);
        auto s = abre(classe);
        QCOMPARE(s->windowTitle(), caption);
        QStringList cols;
        // Built with the same format as the colunas data.
        for (const GridColumn &c : s->grid()->dataModel()->columns())
            cols << QStringLiteral("%1 %2 %3").arg(c.field).arg(c.widthChars).arg(c.title);
        QCOMPARE(cols.join('|'), colunas);

        tecla(s.get(), Qt::Key_F4);
        QStringList vistos;
        // Runs one more step than there are fields, so the last label recorded shows where Tab
        // wraps to.
        for (int i = 0; i <= campos.size(); ++i) {
            QWidget *w = QApplication::focusWidget();
            // Each focus stop must be inside the data panel, so Tab never leaves the Cadastro
            // page.
            QVERIFY(w && s->painelDados()->isAncestorOf(w));
            vistos << rotulo(w);
            tecla(s.get(), Qt::Key_Tab);
        }
        // Every field once, the display-only code skipped, and Tab wraps to the name.
        QCOMPARE(vistos, campos + QStringList{campos.first()});

        // The code shows, never edited; every text field takes capitals up to its column's size.
        const Tela &tl = tela(classe);
        auto *codigo = s->findChild<DbText *>(QStringLiteral("edit_") + tl.codigo);
        QVERIFY(codigo);
        QCOMPARE(rotulo(codigo), QString::fromUtf8("CÓDIGO"));
        QCOMPARE(codigo->text(), s->dataSet()->fieldByName(tl.codigo)->displayText());
        // Checked only for DbEdit controls in the panel, and there must be at least one.
        const auto edits = s->painelDados()->findChildren<DbEdit *>();
        QVERIFY(!edits.isEmpty());
        for (DbEdit *e : edits) {
            QVERIFY(e->upperCase());
            QCOMPARE(e->maxLength(), e->field()->size());
        }
    }

    // Each row gives the field name that must appear in parentheses at the end of the message.
    void campoObrigatorio_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fornecedor") << "TFrmCadFornecedor" << "(Fornecedor)";
        QTest::newRow("recurso") << "TFrmCadRecurso" << "(Nome Recurso)";
        QTest::newRow("atividade") << "TFrmCadAtividade" << "(Atividade)";
        QTest::newRow("grupo") << "TFrmCadGrupoAtiv" << "(Grupo)";
        QTest::newRow("beneficiario") << "TFrmCadBeneficiario" << "(Nome)";
        QTest::newRow("limite") << "TFrmCadAtividadeGastoTot" << "(Atividade)";
    }
    void campoObrigatorio()
    {
        QFETCH(QString, classe);
        QFETCH(QString, texto);
        auto s = abre(classe);
        tecla(s.get(), Qt::Key_F4);
        // Focus is moved off the name first, so the check below shows that a refused save brings
        // focus back to it.
        tecla(s.get(), Qt::Key_Tab); // away from the name first
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Information);
        // The dataset stays in Insert and nothing reaches the table, so the user can fill the name
        // and save again.
        QCOMPARE(msgs->lastText(), QStringLiteral("Peencha os campos! (") + texto + ")");
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Insert);
        QCOMPARE(QApplication::focusWidget(), s->findChild<DbEdit *>("edit_Nome"));
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM ") + tela(classe).tabela).toInt(), 0);
    }

    void exclusaoReferenciadaVolta_data() { porTela(); }
    // Row 5 is referenced and row 6 is not. The screen opens on ALVO, which sorts before BETA.
    void exclusaoReferenciadaVolta()
    {
        QFETCH(QString, classe);
        const Tela &tl = tela(classe);
        linha(tl, 5, "ALVO", 1);
        linha(tl, 6, "BETA", 1);
        t->execScript(QString::fromLatin1(tl.referencia).arg(5));
        auto s = abre(classe);
        const int antes = s->dataSet()->recordCount();
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("ALVO"));
        tecla(s.get(), Qt::Key_F6);
        // A Confirmation, then the integrity Warning after the database refuses. The record count,
        // the current row and the database row are all unchanged.
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Confirmation);
        QCOMPARE(msgs->shown()[1].kind, Msg::Kind::Warning);
        QCOMPARE(msgs->lastText(), kIntegridade);
        QCOMPARE(s->dataSet()->recordCount(), antes);
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("ALVO"));
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 5").arg(tl.tabela, tl.codigo)).toInt(), 1);
        // The unreferenced one still goes.
        QTRY_COMPARE(s->grid()->currentIndex().row(), s->dataSet()->recNo());
        tecla(s.get(), Qt::Key_Down);
        QCOMPARE(s->dataSet()->value("NOME").toString(), QString("BETA"));
        tecla(s.get(), Qt::Key_F6);
        // Only the confirmation is added (3 in all), and row 6 is gone.
        QCOMPARE(msgs->count(), 3);
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 6").arg(tl.tabela, tl.codigo)).toInt(), 0);
    }

    // The beneficiary code is a full integer in the database but kept small like the others.
    void codigosEsgotados_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::newRow("fornecedor") << "TFrmCadFornecedor";
        QTest::newRow("beneficiario") << "TFrmCadBeneficiario";
    }
    void codigosEsgotados()
    {
        QFETCH(QString, classe);
        const Tela &tl = tela(classe);
        // 32767 is the largest 16-bit signed code, so the next code drawn does not fit. It sits in
        // secretariat 2, so the list shows only PRIMEIRO.
        linha(tl, 32767, "ULTIMO", 2);
        linha(tl, 1, "PRIMEIRO", 1);
        auto s = abre(classe);
        tecla(s.get(), Qt::Key_F4);
        // One Error naming the table. The insert is abandoned, the dataset goes back to Browse and
        // the page returns to Consulta.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Error);
        QVERIFY2(msgs->lastText().contains(tl.tabela), qPrintable(msgs->lastText()));
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Browse);
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QCOMPARE(s->pageControl()->currentIndex(), int(TFrmCadastro::Consulta));
        // The screen carries on.
        tecla(s.get(), Qt::Key_F5);
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Edit);
        QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM ") + tl.tabela).toInt(), 2);
    }

    // What users type (or paste) into names is kept as it would read, and found again.
    void nomesDigitados_data()
    {
        // gravado is what the table must hold afterwards. busca is typed into the search dialog,
        // and an empty busca skips the search.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("colado");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("busca");
        QTest::newRow("aspas") << QString::fromUtf8("d'ávila") << false << QString::fromUtf8("D'ÁVILA")
                               << QString::fromUtf8("d'á");
        QTest::newRow("cedilha") << QString::fromUtf8("ação social") << false
                                 << QString::fromUtf8("AÇÃO SOCIAL") << QString::fromUtf8("aç");
        QTest::newRow("brancos") << "   " << false << "   " << QString();
        // 60 characters go in and 50 are kept, whether typed or pasted, because the name field's
        // length limit holds for both.
        const QString longo = QString(30, 'a') + QString(30, 'b');
        QTest::newRow("longo digitado") << longo << false << (QString(30, 'A') + QString(20, 'B'))
                                        << QString(30, 'a');
        QTest::newRow("longo colado") << longo << true << (QString(30, 'A') + QString(20, 'B'))
                                      << QString(30, 'a');
    }
    void nomesDigitados()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, colado);
        QFETCH(QString, gravado);
        QFETCH(QString, busca);
        auto s = abre("TFrmCadFornecedor");
        tecla(s.get(), Qt::Key_F4);
        if (colado) {
            QApplication::clipboard()->setText(digitado);
            tecla(s.get(), Qt::Key_V, Qt::ControlModifier);
        } else {
            digita(digitado);
        }
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(db("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 1").toString(), gravado);
        if (busca.isEmpty())
            return;
        // Another supplier, so the search has something to leave out.
        tecla(s.get(), Qt::Key_F4);
        digita("outro");
        tecla(s.get(), Qt::Key_F7);
        // Ctrl+Tab leaves the Cadastro page before the search, with both suppliers in the list.
        tecla(s.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->dataSet()->recordCount(), 2);
        TFrmCadastro::campoBusca("TFrmCadFornecedor").clear();
        // Stands in for the search dialog. It prepares and shows a real TFrmDigitaBusca, types
        // busca into its visible editor, confirms with Return and returns gValorBusca.
        TFrmDigitaBusca::runner = [&](const QString &titulo, FieldType tipo, int tamanho) {
            TFrmDigitaBusca d;
            d.prepara(titulo, tipo, tamanho);
            d.show();
            digita(busca, d.editorVisivel());
            QTest::keyClick(d.editorVisivel(), Qt::Key_Return);
            return gValorBusca;
        };
        // Searching by NOME with the lower-case prefix leaves only the saved name in the list, so
        // the search matches a prefix without regard to case.
        s->GridTitleButtonClick("NOME");
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(s->dataSet()->recordCount(), 1);
        QCOMPARE(s->dataSet()->value("NOME").toString(), gravado);
    }

    void agencia_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QVariant>("gravado"); // invalid: refused
        // A leading zero is dropped, and -32768 and 32767 are accepted as the two ends of the
        // range. 40000 and a letter are refused.
        QTest::newRow("zero a esquerda") << "0123" << QVariant(123);
        QTest::newRow("negativo") << "-32768" << QVariant(-32768);
        QTest::newRow("maior") << "32767" << QVariant(32767);
        QTest::newRow("fora da faixa") << "40000" << QVariant();
        QTest::newRow("letra") << "12A" << QVariant();
    }
    void agencia()
    {
        QFETCH(QString, digitado);
        QFETCH(QVariant, gravado);
        auto s = abre("TFrmCadRecurso");
        tecla(s.get(), Qt::Key_F4);
        digita("conta movimento");
        // Two Tabs from the name (name, then bank) reach the agency field, as telaComoOUsuarioVe
        // lists them.
        tecla(s.get(), Qt::Key_Tab);
        tecla(s.get(), Qt::Key_Tab);
        auto *agencia = s->findChild<DbIntEdit *>("edit_AGENCIA");
        QCOMPARE(QApplication::focusWidget(), agencia);
        digita(digitado);
        tecla(s.get(), Qt::Key_F7);
        if (gravado.isValid()) {
            QCOMPARE(msgs->count(), 0);
            QCOMPARE(db("SELECT AGENCIA FROM RECURSO").toInt(), gravado.toInt());
            QCOMPARE(agencia->text(), gravado.toString());
            return;
        }
        // A refused value gives one Warning quoting what was typed. The dataset stays in Insert,
        // focus comes back to the agency field, and nothing is written.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QVERIFY2(msgs->lastText().contains(digitado), qPrintable(msgs->lastText()));
        QCOMPARE(s->dataSet()->state(), ClientDataSet::Insert);
        QTRY_COMPARE(QApplication::focusWidget(), agencia);
        QCOMPARE(db("SELECT COUNT(*) FROM RECURSO").toInt(), 0);
        // Corrected, it saves.
        agencia->selectAll();
        digita("77");
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(db("SELECT AGENCIA FROM RECURSO").toInt(), 77);
    }

    void dataCadastro_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("gravada");
        QTest::newRow("vazia") << "" << QDate();
        // A two-digit year of 49 goes into the 2000s and 50 into the 1900s. An empty field is
        // stored as NULL.
        QTest::newRow("49") << "01/02/49" << QDate(2049, 2, 1);
        QTest::newRow("50") << "01/02/50" << QDate(1950, 2, 1);
    }
    void dataCadastro()
    {
        QFETCH(QString, digitado);
        QFETCH(QDate, gravada);
        auto s = abre("TFrmCadBeneficiario");
        tecla(s.get(), Qt::Key_F4);
        digita("maria");
        auto *data = s->findChild<DbDateEdit *>("edit_DTCADASTRO");
        // Five Tabs from the name pass CPF, RG, street and city to reach the registration date.
        for (int i = 0; i < 5; ++i)
            tecla(s.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), data);
        digita(digitado);
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        const QVariant v = db("SELECT DTCADASTRO FROM BENEFICIARIO");
        QCOMPARE(v.isNull(), gravada.isNull());
        if (!gravada.isNull())
            QCOMPARE(v.toDate(), gravada);
        // Column 5 of the grid shows the date as dd/MM/yyyy, or nothing when it is NULL.
        QCOMPARE(s->grid()->model()->index(0, 5).data().toString(),
                 gravada.isNull() ? QString() : gravada.toString("dd/MM/yyyy"));
    }

    // Two workstations draw the same code; the second save is refused by the key.
    void doisPostosMesmoCodigo()
    {
        linha(tela("TFrmCadFornecedor"), 1, "ANTIGO", 1);
        // A second connection to the same database stands for another workstation.
        auto outraConexao = t->connectAgain();
        auto a = abre("TFrmCadFornecedor");
        tecla(a.get(), Qt::Key_F4);
        auto b = abre("TFrmCadFornecedor", outraConexao.get());
        // The user clicks into the other workstation's list first.
        QTest::mouseClick(b->grid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(QApplication::focusWidget(), b->grid());
        tecla(b.get(), Qt::Key_F4);
        // Both draw code 2, because A's new row is not saved yet when B draws its code.
        QCOMPARE(a->dataSet()->value("CDFORNECEDOR").toInt(), 2);
        QCOMPARE(b->dataSet()->value("CDFORNECEDOR").toInt(), 2);
        // Goes to B's name field, which F4 focused.
        digita("do posto b");
        QApplication::setActiveWindow(a.get());
        QVERIFY(QTest::qWaitForWindowActive(a.get()));
        digita("do posto a");
        tecla(a.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QApplication::setActiveWindow(b.get());
        QVERIFY(QTest::qWaitForWindowActive(b.get()));
        // B's save breaks the key that A's row now holds. It shows the integrity Warning, and B's
        // insert is abandoned with its list still holding only ANTIGO, while the table keeps A's
        // name.
        tecla(b.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown()[0].kind, Msg::Kind::Warning);
        QCOMPARE(msgs->lastText(), kIntegridade);
        QCOMPARE(b->dataSet()->state(), ClientDataSet::Browse);
        QCOMPARE(b->dataSet()->recordCount(), 1);
        QCOMPARE(b->dataSet()->value("NOME").toString(), QString("ANTIGO"));
        QCOMPARE(db("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 2").toString(), QString("DO POSTO A"));
        QCOMPARE(db("SELECT COUNT(*) FROM FORNECEDOR").toInt(), 2);
    }
};

// Creates the application object and runs every TestMaster slot.
QTEST_MAIN(TestMaster)
#include "tst_master.moc"
