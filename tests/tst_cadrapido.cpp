/*
 * Exercises the quick-registration dialogs for activities, suppliers, resources and beneficiaries,
 * each created by TFrmCadRapido::cria for one kind, to add a single row. init seeds two sectors,
 * user 7 in sector 1 and a GERAL row, and sets the session to sector 1 and user 7. cleanup also
 * clears the lookup-dialog hook and the CadastroRapido runner, which tests may install. kTabelas
 * maps each kind to its table and code column, so data-driven tests can count rows per kind, and
 * porTipo builds one data row per kind. The tests cover texts, code drawing, the required name,
 * field limits, a code taken by another connection, running out of codes, and the launch from the
 * entry screen.
 */
#include "app/AppScreens.h"
#include "data/CadastroRapido.h"
#include "data/U_Biblioteca.h"
#include "master/UCadAtiv.h"
#include "master/UCadBenef.h"
#include "master/UCadFornec.h"
#include "master/UCadRec.h"
#include "movements/UCadLancamento.h"
#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "shell/Sessao.h"
#include "support/FakeShell.h"
#include "support/ModalWatcher.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Tipo = CadastroRapido::Tipo;
// Registers the kind as a metatype so it can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CadastroRapido::Tipo)

namespace {

// The shared integrity warning is computed once and compared when another workstation has already
// taken the drawn code.
const QString kIntegridade = Biblioteca::mensagemIntegridade();

// Where each kind keeps its rows.
struct Tabela
{
    // Kind this entry describes; tabela looks an entry up by this value.
    Tipo tipo;
    // Table holding the rows of this kind.
    const char *nome;
    // Name of the table's code column.
    const char *codigo;
};
// The order of these entries fixes the order of the per-kind data rows built from them.
const Tabela kTabelas[] = {
    {Tipo::Atividade, "ATIVIDADE", "CDATIVIDADE"},
    {Tipo::Fornecedor, "FORNECEDOR", "CDFORNECEDOR"},
    {Tipo::Recurso, "RECURSO", "CDRECURSO"},
    {Tipo::Beneficiario, "BENEFICIARIO", "CDBENEFICIARIO"},
};
// Linear search over kTabelas; a kind absent from the table aborts the run through qFatal instead
// of returning a dangling reference.
const Tabela &tabela(Tipo tipo)
{
    for (const Tabela &t : kTabelas)
        if (t.tipo == tipo)
            return t;
    qFatal("unknown kind");
}

// Gives short names for data rows; "?" is returned only for a value outside the four cases.
const char *nomeTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Atividade: return "atividade";
    case Tipo::Fornecedor: return "fornecedor";
    case Tipo::Recurso: return "recurso";
    case Tipo::Beneficiario: return "beneficiario";
    }
    return "?";
}

} // namespace

// Opens each dialog directly, or through the entry screen, and checks both the widgets and the
// rows written to the test database.
class TestCadRapido : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Records the message boxes the dialogs show, so tests can check their kind, text and buttons.
    std::unique_ptr<ScriptedMessages> msgs;
    // Built on the test database in init and released in cleanup before that database.
    std::unique_ptr<FakeShell> shell;

    // cria returns a raw pointer that the unique_ptr now owns. The dialog is shown non-modally and
    // made active, so that keys sent to the focus widget reach it.
    std::unique_ptr<TFrmCadRapido> abre(Tipo tipo)
    {
        std::unique_ptr<TFrmCadRapido> d(TFrmCadRapido::cria(tipo, &t->db()));
        d->show();
        QApplication::setActiveWindow(d.get());
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("dialog not active");
        return d;
    }
    // Keys go to the current focus widget, as a user's typing would, so each test also checks
    // where focus has moved.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    QVariant db(const QString &sql) { return t->db().scalar(sql); }
    // onde is placed verbatim into the SQL; the default "1 = 1" counts every row of the kind's
    // table.
    int conta(Tipo tipo, const QString &onde = QStringLiteral("1 = 1"))
    {
        return db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela(tipo).nome, onde)).toInt();
    }
    // Shared by the _data slots that need only the kind, giving one row per entry of kTabelas.
    static void porTipo()
    {
        QTest::addColumn<Tipo>("tipo");
        for (const Tabela &tb : kTabelas)
            QTest::newRow(nomeTipo(tb.tipo)) << tb.tipo;
    }

private slots:
    // The session values are set after resetSession, and the rows the dialogs write are expected
    // to carry sector 1.
    void init()
    {
        t = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        gCodUsuario = 7;
        t->execScript("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
                      "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS');"
                      "INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) VALUES (7, 'ANA', 1, 'ANA', 'X');"
                      "INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'N')");
        shell = std::make_unique<FakeShell>(t->db());
    }
    // Installed hooks are cleared with empty functions, so a picker or runner replaced by one test
    // cannot affect the next.
    void cleanup()
    {
        shell.reset();
        msgs.reset();
        t.reset();
        DbLookupDialog::setRunHook({});
        CadastroRapido::setRunner({});
    }

    // Each dialog's texts, and OK adding exactly one row: the code one above the highest of
    // the whole table (another secretariat's here), the current secretariat, the name in
    // capitals.
    void okAdicionaUmaLinha_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("rotulos"); // "[frame/]label" in order
        QTest::newRow("atividade") << Tipo::Atividade << "TFrmCadAtiv" << "Cadastro de Atividades"
                                   << "Cadastro de Atividades"
                                   << QStringList{"NOME ATIVIDADE", "GRUPO DA ATIVIDADE", "CÓDIGO"};
        QTest::newRow("fornecedor") << Tipo::Fornecedor << "TFrmCadFornec" << "Cadastro de Fornecedor"
                                    << "Cadastro de Fornecedores"
                                    << QStringList{"FORNECEDOR", "ENDEREÇO", "CIDADE", "UF", "CPF/CNPJ", "CÓDIGO"};
        QTest::newRow("recurso") << Tipo::Recurso << "TFrmCadRec" << "Cadastro de Recurso" << "Cadastro de Recurso"
                                 << QStringList{"NOME RECURSO", "DADOS BANCÁRIOS/BANCO", "DADOS BANCÁRIOS/Nº AGÊNCIA",
                                                "DADOS BANCÁRIOS/Nº CONTA", "CÓDIGO"};
        QTest::newRow("beneficiario") << Tipo::Beneficiario << "TFrmCadBenef" << "Cadastro de Beneficiário"
                                      << "Cadastro de Beneficiário"
                                      << QStringList{"NOME BENEFICIÁRIO", "DOCUMENTOS/CPF", "DOCUMENTOS/RG",
                                                     "ENDEREÇO/LOGRADOURO", "ENDEREÇO/CIDADE", "DATA CADASTRO",
                                                     "CÓDIGO"};
    }
    // Rows 3 in sector 1 and 57 in sector 2 exist beforehand. The drawn code is 58, one above the
    // maximum of the whole table and not of sector 1 alone. After OK the table holds 3 rows, and
    // the new one carries sector 1 and the name in uppercase.
    void okAdicionaUmaLinha()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, classe);
        QFETCH(QString, caption);
        QFETCH(QString, titulo);
        QFETCH(QStringList, rotulos);
        const Tabela &tb = tabela(tipo);
        // A parameterized insert that bypasses the dialog, so rows can be seeded in any sector.
        const auto linha = [&](int codigo, const char *nome, int setor) {
            t->db().exec(QStringLiteral("INSERT INTO %1 (%2, NOME, CDSETOR) VALUES (:C, :N, :S)").arg(tb.nome, tb.codigo),
                         {{"C", codigo}, {"N", nome}, {"S", setor}});
        };
        linha(3, "DESTA SECRETARIA", 1);
        linha(57, "DE OUTRA", 2);

        auto d = abre(tipo);
        QCOMPARE(d->objectName(), classe);
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(d->findChild<QLabel *>("Label_titulo")->text(), titulo);
        QStringList vistos;
        for (QLabel *l : d->findChildren<QLabel *>()) {
            // Labels without a buddy, such as the title, are not field labels and are skipped.
            if (!l->buddy())
                continue;
            auto *frame = qobject_cast<QGroupBox *>(l->buddy()->parentWidget());
            vistos << (frame ? frame->title() + "/" : QString()) + l->text();
        }
        QCOMPARE(vistos, rotulos);
        // The list holds only the row being added.
        QCOMPARE(d->dataSet()->recordCount(), 1);
        QCOMPARE(d->dataSet()->state(), ClientDataSet::Insert);
        // The code appears in a read-only text named edit_ followed by the code column.
        QCOMPARE(d->findChild<DbText *>(QStringLiteral("edit_") + tb.codigo)->text(), QStringLiteral("58"));
        QCOMPARE(QApplication::focusWidget(), d->editNome());

        QTest::keyClicks(d->editNome(), "novo nome");
        QTest::mouseClick(d->botaoOk(), Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->gravado(), std::optional<qint64>(58));
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(conta(tipo), 3);
        QCOMPARE(conta(tipo, QStringLiteral("%1 = 58 AND CDSETOR = 1 AND NOME = 'NOVO NOME'").arg(tb.codigo)), 1);
    }

    // OK with no name: the one-button box, the dialog stays with what was typed; then every
    // way out leaves the table as it was.
    void semNomeFicaAberto_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("saida");
        for (const Tabela &tb : kTabelas)
            for (const char *saida : {"Cancel", "Esc", "fechar"})
                QTest::addRow("%s %s", nomeTipo(tb.tipo), saida) << tb.tipo << QString::fromLatin1(saida);
    }
    // OK with an empty name shows one information box with only a Yes button and keeps the dialog
    // open. Any of the three exits then rejects it, writes nothing and shows no further message.
    void semNomeFicaAberto()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, saida);
        // A letter typed into the activity's group picker would open its choice.
        DbLookupDialog::setRunHook([](DbLookupDialog &) { return false; });
        auto d = abre(tipo);
        // Something typed elsewhere, the name left empty.
        tecla(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QTest::mouseClick(d->botaoOk(), Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().at(0).kind, Msg::Kind::Information);
        QCOMPARE(msgs->shown().at(0).text, QStringLiteral("Preencha o campo Nome"));
        QCOMPARE(msgs->shown().at(0).buttons, int(Msg::Yes));
        QVERIFY(d->isVisible());
        // Polled because focus returns to the name field only after the message box has been dealt
        // with.
        QTRY_COMPARE(QApplication::focusWidget(), d->editNome());
        QVERIFY(d->dataSet()->isEditing());

        QTest::keyClicks(d->editNome(), "quase");
        if (saida == "Cancel")
            QTest::mouseClick(d->botaoCancel(), Qt::LeftButton);
        else if (saida == "Esc")
            tecla(Qt::Key_Escape);
        else
            d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(!d->gravado());
        QVERIFY(!d->dataSet()->isEditing());
        // Even after "quase" was typed into the name, leaving without OK saves nothing.
        QCOMPARE(conta(tipo), 0);
        QCOMPARE(msgs->count(), 1);
    }

    // Enter walks the fields and never presses OK; on a button it presses it.
    void enterMoveOFoco()
    {
        auto d = abre(Tipo::Fornecedor);
        QTest::keyClicks(d->editNome(), "alfa");
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edit_ENDERECO"));
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BtnOk"));
        QVERIFY(d->isVisible());
        QCOMPARE(conta(Tipo::Fornecedor), 0);
        tecla(Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(conta(Tipo::Fornecedor, "NOME = 'ALFA' AND CDSETOR = 1"), 1);
    }

    // The dialogs' own limits, typed key by key: some are shorter than the column.
    void limites_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("limite");
        QTest::newRow("supplier CPF/CNPJ 14 of 18") << Tipo::Fornecedor << "CPFCNPJ" << 14;
        QTest::newRow("supplier UF") << Tipo::Fornecedor << "UF" << 2;
        QTest::newRow("supplier name") << Tipo::Fornecedor << "NOME" << 50;
        QTest::newRow("resource bank 20 of 30") << Tipo::Recurso << "BANCO" << 20;
        QTest::newRow("resource account") << Tipo::Recurso << "NUMCONTA" << 10;
        QTest::newRow("activity name") << Tipo::Atividade << "NOME" << 40;
        QTest::newRow("beneficiary RG") << Tipo::Beneficiario << "RG" << 15;
        QTest::newRow("beneficiary city") << Tipo::Beneficiario << "CIDADE" << 30;
    }
    // The 72-character text is typed key by key and must be cut at the limit and uppercased: with
    // limit 14 the field and the saved value are "1234567890ABCD".
    void limites()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, campo);
        QFETCH(int, limite);
        auto d = abre(tipo);
        // The name edit is named edit_Nome, while every other edit is edit_ followed by its
        // column.
        auto *edit = d->findChild<DbEdit *>(campo == "NOME" ? QStringLiteral("edit_Nome") : "edit_" + campo);
        QVERIFY(edit);
        // A name is filled in first, so OK is not refused for an empty name when another field is
        // under test.
        if (campo != "NOME")
            QTest::keyClicks(d->editNome(), "nome");
        edit->setFocus();
        const QString longo = QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyz1234567890abcdefghijklmnopqrstuvwxyz");
        QTest::keyClicks(edit, longo);
        QCOMPARE(edit->text(), longo.left(limite).toUpper());
        QTest::mouseClick(d->botaoOk(), Qt::LeftButton);
        // The query has no WHERE clause; the new row is the only one in the table.
        QCOMPARE(db(QStringLiteral("SELECT %1 FROM %2").arg(campo, tabela(tipo).nome)).toString(),
                 longo.left(limite).toUpper());
    }

    // A new activity: the usual monthly limit and the group picked among this secretariat's.
    void atividadeLimiteEGrupo()
    {
        t->execScript("INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (1, 1, 'MERENDA');"
                      "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (2, 1, 'LIMPEZA');"
                      "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (3, 2, 'ASFALTO')");
        auto d = abre(Tipo::Atividade);
        QCOMPARE(d->grupos()->recordCount(), 2);
        QString caption;
        int listados = -1;
        // Replaces the modal run of the picker: it records the caption, clears the search so every
        // choice is counted, then picks key 2; the hook returns what selectKey returns.
        DbLookupDialog::setRunHook([&](DbLookupDialog &dlg) {
            caption = dlg.windowTitle();
            dlg.setSearchText(QString());
            listados = dlg.matchCount();
            return dlg.selectKey(2);
        });
        QTest::keyClicks(d->editNome(), "coleta");
        tecla(Qt::Key_Return);
        auto *grupo = d->findChild<DbLookupCombo *>("Lkp_grupo");
        QCOMPARE(QApplication::focusWidget(), grupo);
        // F2 on the group picker opens its lookup dialog, which the hook above handles.
        tecla(Qt::Key_F2);
        QCOMPARE(caption, QStringLiteral("ESCOLHA O GRUPO"));
        QCOMPARE(listados, 2);
        QCOMPARE(grupo->text(), QStringLiteral("LIMPEZA"));
        QTest::mouseClick(d->botaoOk(), Qt::LeftButton);
        const auto r = t->db().rows("SELECT CDGRUPO, GASTOTOT, CDSETOR FROM ATIVIDADE WHERE NOME = 'COLETA'");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0]["CDGRUPO"].toInt(), 2);
        QCOMPARE(r[0]["GASTOTOT"].value<Money>(), Money::fromCents(100000000));
        QCOMPARE(r[0]["CDSETOR"].toInt(), 1);
    }

    // A resource's branch number is a number; a beneficiary's date reads two-digit years
    // from 1950.
    void camposNumericoEData()
    {
        auto r = abre(Tipo::Recurso);
        QTest::keyClicks(r->editNome(), "fundeb");
        QTest::keyClicks(r->findChild<DbIntEdit *>("edit_AGENCIA"), "0123");
        QTest::mouseClick(r->botaoOk(), Qt::LeftButton);
        QCOMPARE(db("SELECT AGENCIA FROM RECURSO").toInt(), 123);

        auto b = abre(Tipo::Beneficiario);
        QTest::keyClicks(b->editNome(), "jose");
        QTest::keyClicks(b->findChild<DbDateEdit *>("edit_DTCADASTRO"), "010249");
        QTest::mouseClick(b->botaoOk(), Qt::LeftButton);
        QCOMPARE(db("SELECT DTCADASTRO FROM BENEFICIARIO").toDate(), QDate(2049, 2, 1));
    }

    // Another workstation saved a row with the code this dialog drew: the shared warning,
    // the dialog closes, nothing of ours was added.
    void codigoTomadoPorOutroPosto_data() { porTipo(); }
    void codigoTomadoPorOutroPosto()
    {
        QFETCH(Tipo, tipo);
        const Tabela &tb = tabela(tipo);
        auto d = abre(tipo);
        t->connectAgain()->exec(QStringLiteral("INSERT INTO %1 (%2, NOME, CDSETOR) VALUES (1, 'OUTRO POSTO', 2)")
                                    .arg(tb.nome, tb.codigo));
        QTest::keyClicks(d->editNome(), "meu");
        QTest::mouseClick(d->botaoOk(), Qt::LeftButton);
        QCOMPARE(msgs->lastText(), kIntegridade);
        QVERIFY(!d->isVisible());
        QVERIFY(!d->gravado());
        QCOMPARE(conta(tipo), 1);
        QCOMPARE(conta(tipo, "NOME = 'MEU'"), 0);
    }

    // Codes stop at 32767 for every kind, the beneficiary's wider column included.
    void semCodigoLivre_data() { porTipo(); }
    void semCodigoLivre()
    {
        QFETCH(Tipo, tipo);
        const Tabela &tb = tabela(tipo);
        t->db().exec(QStringLiteral("INSERT INTO %1 (%2, NOME, CDSETOR) VALUES (32767, 'ULTIMO', 1)").arg(tb.nome, tb.codigo));
        // The unique_ptr frees the dialog in case cria does not throw.
        QVERIFY_THROWS_EXCEPTION(TarvoError, std::unique_ptr<TFrmCadRapido>(TFrmCadRapido::cria(tipo, &t->db())));
        QCOMPARE(conta(tipo), 1);
    }

    // From the entry screen: Insert in the supplier picker opens the supplier dialog through
    // the program's own wiring; the new supplier can then be picked, and the entry keeps the
    // supplier it had.
    void doLancamentoPeloInsert()
    {
        registerApplicationScreens();
        t->execScript("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) VALUES (1, 'MERENDA', 1, 100);"
                      "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'ANTIGO', 1);"
                      "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (9, 'DE OBRAS', 2)");
        TFrmCadLancamento s(&t->db());
        s.resize(1100, 700);
        s.show();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // F4 starts a new entry, so the dataset is in edit state before a supplier is set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        s.dataSet()->setValue("CDFORNECEDOR", 1);
        auto *picker = s.findChild<DbLookupCombo *>("Lkp_fornecedor");
        picker->setFocus();
        QCOMPARE(s.lista("tb_fornecedor")->recordCount(), 1);

        // onModal runs for each modal widget; visto makes it fill in and confirm only the first
        // supplier dialog and ignore anything else.
        ModalWatcher watcher;
        QString visto;
        watcher.onModal = [&](QWidget *m) {
            auto *d = qobject_cast<TFrmCadFornec *>(m);
            if (!d || !visto.isEmpty())
                return;
            visto = d->windowTitle();
            QTest::keyClicks(d->editNome(), "recem chegado");
            QTest::keyClicks(d->findChild<DbEdit *>("edit_ENDERECO"), "rua a");
            QTest::mouseClick(d->botaoOk(), Qt::LeftButton);
        };
        // The click returns only after the modal supplier dialog has closed, so the checks below
        // see its saved row.
        QTest::keyClick(picker, Qt::Key_Insert);
        QCOMPARE(visto, QStringLiteral("Cadastro de Fornecedor"));
        QCOMPARE(db("SELECT COUNT(*) FROM FORNECEDOR WHERE CDFORNECEDOR = 10 AND NOME = 'RECEM CHEGADO' "
                    "AND ENDERECO = 'RUA A' AND CDSETOR = 1").toInt(), 1);
        QCOMPARE(s.lista("tb_fornecedor")->recordCount(), 2);
        QVERIFY(s.dataSet()->isEditing());
        QCOMPARE(s.dataSet()->value("CDFORNECEDOR").toInt(), 1);

        int oferecidos = -1;
        DbLookupDialog::setRunHook([&](DbLookupDialog &dlg) {
            oferecidos = dlg.matchCount();
            return dlg.selectKey(10);
        });
        QTest::keyClick(picker, Qt::Key_F2);
        QCOMPARE(oferecidos, 2);
        QCOMPARE(picker->text(), QStringLiteral("RECEM CHEGADO"));
        QCOMPARE(s.dataSet()->value("CDFORNECEDOR").toInt(), 10);
        // The entry is cancelled, so the screen does not close with a record left in edit.
        s.CancelarClick();
    }
};

// Creates the application object and runs every private slot, calling init and cleanup around each
// one.
QTEST_MAIN(TestCadRapido)
#include "tst_cadrapido.moc"
