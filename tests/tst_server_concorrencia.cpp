// Several workstations on one database through a Firebird server: entries saved at the same
// time, the monthly limit under contention, one entry or one code taken by two workstations,
// and the server going away while the program is open.

#include "access/UCadSetor.h"
#include "data/U_Biblioteca.h"
#include "movements/LimiteAtividade.h"
#include "movements/UCadLancamento.h"
#include "platform/ClientDataSet.h"
#include "platform/Db.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "platform/Money.h"
#include "shell/Sessao.h"
#include "shell/TarvoApplication.h"
#include "support/FakeShell.h"
#include "support/PrivateServer.h"
#include "support/TestDb.h"
#include "support/TestServer.h"

#include <QPushButton>
#include <QProcess>
#include <QMap>
#include <QSet>
#include <QtTest>
#include <cstdio>
#include <ibase.h>
#include <vector>

namespace {

const char *const kWorkerArg = "--estacao";
// The code procedure shared by salva and by the entry inserted directly in
// mesmoLancamentoEmDuasEstacoes.
const QString kNovoCodigo = QStringLiteral("INCREMENTA_CD_LANCAMENTO");

QDate inicioDoMes(const QDate &d) { return QDate(d.year(), d.month(), 1); }

// Parses a literal and dereferences the result; the literals used here include the decimal-comma
// form "123,45".
Money reais(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Every commit waiting for the disk would only slow down what is tested here: who waits
// for whom.
void semEscritaForcada(const DbLocation &loc)
{
    // The parameter buffer starts with the version byte; each item after it is a tag, one length
    // byte, then the value bytes.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), loc.user.toUtf8());
    add(char(isc_dpb_password), loc.password.toUtf8());
    // The forced-write item has a one-byte value of zero.
    add(char(isc_dpb_force_write), QByteArray(1, 0));
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    const QByteArray path = loc.database.toUtf8();
    // The setting takes effect through this attachment. A refused attach throws DbError with the
    // SQLCODE taken from the status vector.
    if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.constData()))
        throw DbError(QStringLiteral("cannot switch forced writes off on %1").arg(loc.database),
                      int(isc_sqlcode(status)));
    // The attachment exists only to apply the setting, so it is detached right away.
    isc_detach_database(status, &handle);
}

// Secretariat 1 with user 7, activity 1 under the given monthly limit, supplier 1,
// resource 1; limits switched on.
void semeia(Db &db, const Money &limite)
{
    // Everything is seeded in one transaction. The keys match what salva writes: secretariat 1,
    // user 7, activity 1, supplier 1, resource 1. The GERAL row with 'S' switches the activity
    // limit on.
    DbTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAÚDE')"));
    db.exec(QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) "
                           "VALUES (7, 'ANA', 1, 'ANA', 'X')"));
    db.exec(QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) "
                           "VALUES (1, 'MERENDA', 1, :L)"),
            {{QStringLiteral("L"), QVariant::fromValue(limite)}});
    // The doubled quote is one apostrophe in SQL, which gives the name D'ÁVILA that
    // alteracoesPendentesSobrevivemAQueda expects.
    db.exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'D''ÁVILA', 1)"));
    db.exec(QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME, CDSETOR) VALUES (1, 'FUNDEB', 1)"));
    db.exec(QStringLiteral("INSERT INTO GERAL (CDGERAL, USA_LIMITE_ATIVIDADE) VALUES (1, 'S')"));
    tx.commit();
}

// The entry screen's list, as a workstation holds it.
std::unique_ptr<ClientDataSet> listaDeLancamentos(Db &db, const QDate &desde)
{
    // The list is filtered by secretariat 1 and by dates from desde on. Its update table is
    // LANCAMENTO, so applyUpdates writes the appended rows there.
    auto ds = std::make_unique<ClientDataSet>();
    ds->setDb(&db);
    ds->setCommandText(QStringLiteral(
        "SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA ORDER BY DATA"));
    ds->setUpdateTable(QStringLiteral("LANCAMENTO"));
    ds->setParam(QStringLiteral("CODSETOR"), 1);
    ds->setParam(QStringLiteral("DATA"), desde);
    ds->open();
    return ds;
}

// The outcome of one save: the limit check's result, the code drawn, and resto, which
// LimiteAtividade::grava fills in through a pointer.
struct Salvo
{
    LimiteAtividade::Resultado resultado;
    qint64 codigo = 0;
    Money resto;
};

// One entry saved as the entry screen saves it: a new row in the workstation's copy with a
// code from the procedure, then the limit check and the write (post + apply) in one
// transaction. A refused save leaves the copy as the screen leaves it once the user cancels.
Salvo salva(Db &db, ClientDataSet &lista, const QDate &data, const Money &valor, const QString &descricao)
{
    Salvo s;
    // The code is drawn before the row exists; it becomes both the row's key and p.excluir in the
    // limit request.
    s.codigo = db.procedureCode(kNovoCodigo);
    lista.append();
    lista.setValue(QStringLiteral("CDLANCAMENTO"), s.codigo);
    lista.setValue(QStringLiteral("CDSETOR"), 1);
    lista.setValue(QStringLiteral("CDUSUARIO"), 7);
    lista.setValue(QStringLiteral("DATA"), data);
    lista.setValue(QStringLiteral("DESCRICAO"), descricao);
    lista.setValue(QStringLiteral("VALOR"), QVariant::fromValue(valor));
    lista.setValue(QStringLiteral("CDATIVIDADE"), 1);
    lista.setValue(QStringLiteral("CDFORNECEDOR"), 1);
    lista.setValue(QStringLiteral("CDRECURSO"), 1);
    // DTSALDO is the first day of the entry's month, e.g. 2026-03-01 for 2026-03-17.
    lista.setValue(QStringLiteral("DTSALDO"), inicioDoMes(data));
    LimiteAtividade::Pedido p;
    p.cdAtividade = 1;
    p.data = data;
    p.valor = valor;
    p.excluir = s.codigo;
    p.cdSetor = 1;
    // The callback passed to grava posts the row if it is still being edited and then applies the
    // pending changes; its boolean is the applyUpdates outcome.
    s.resultado = LimiteAtividade::grava(db, true, p, [&lista] {
        if (lista.isEditing())
            lista.post();
        return lista.applyUpdates().ok();
    }, &s.resto);
    // Gravado marks the changes as applied, Excedido cancels the row still being edited, and
    // Recusado drops the pending changes. This leaves the list ready for the next append.
    switch (s.resultado) {
    case LimiteAtividade::Resultado::Gravado:
        lista.markApplied();
        break;
    case LimiteAtividade::Resultado::Excedido:
        lista.cancel();
        break;
    case LimiteAtividade::Resultado::Recusado:
        lista.cancelUpdates();
        break;
    }
    return s;
}

// What workstation n saves on its i-th entry: between 1.00 and 8.40, none alike in a row.
Money valorDe(int n, int i) { return Money::fromCents(100 + 37 * n + 13 * (i % 50)); }

// One workstation in its own process: waits for "go" on its input, then saves COUNT
// entries of one month and prints "G code" for each saved, "E" for each refused by the limit.
int estacao(const QStringList &args)
{
    // Four arguments are needed: the server-side path, the workstation number, the count and the
    // month as yyyy-MM. Otherwise the workstation exits with 2.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s DBPATH WORKER COUNT YYYY-MM\n", kWorkerArg);
        return 2;
    }
    const int n = args.at(1).toInt();
    const int count = args.at(2).toInt();
    // The month text plus "-01" is read as an ISO date, so "2026-03" becomes 2026-03-01.
    const QDate mes = QDate::fromString(args.at(3) + QStringLiteral("-01"), Qt::ISODate);
    try {
        auto db = openFirebird(TestServer::location(args.at(0)));
        // The connection and the list are ready before "ready" is printed, so the timed part
        // starts only with the saves.
        auto lista = listaDeLancamentos(*db, mes);
        std::printf("ready\n");
        std::fflush(stdout);
        char line[16];
        // The workstation blocks until the parent writes a line. End of input exits with 3 without
        // saving anything.
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
        for (int i = 0; i < count; ++i) {
            const Salvo s = salva(*db, *lista, mes.addDays(i % 28), valorDe(n, i),
                                  QStringLiteral("ESTAÇÃO %1").arg(n));
            // One line per attempt: "G code" when saved, "E" when the limit refused it, "R"
            // otherwise. The parent accepts only G lines.
            if (s.resultado == LimiteAtividade::Resultado::Gravado)
                std::printf("G %lld\n", s.codigo);
            else if (s.resultado == LimiteAtividade::Resultado::Excedido)
                std::printf("E\n");
            else
                std::printf("R\n");
            std::fflush(stdout);
        }
    } catch (const TarvoError &e) {
        std::fprintf(stderr, "workstation %d: %s\n", n, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

Money soma(Db &db, const QString &sql, const SqlParams &params = {})
{
    // A SUM over no rows gives a null value; both a null and an invalid result count as zero
    // Money.
    const QVariant v = db.scalar(sql, params);
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

// Passes everything on to a real connection, but once armed the next write statement meets
// a lost connection: the line going down between the limit check and the write.
class LinhaCaiNaEscrita : public Db
{
public:
    // Wraps a real connection; the test sets the public armada flag to arm it.
    explicit LinhaCaiNaEscrita(Db &inner) : m_inner(inner) {}
    bool armada = false;

    // Reads always pass straight through, even when armed.
    void query(const QString &sql, const SqlParams &params, const ColumnsFn &onColumns,
               const RowFn &onRow) override
    {
        m_inner.query(sql, params, onColumns, onRow);
    }
    int exec(const QString &sql, const SqlParams &params) override
    {
        // exec and prepare both check the flag first, so the first write or prepared statement
        // after arming throws before it reaches the server.
        cai(sql);
        return m_inner.exec(sql, params);
    }
    QVector<ColumnInfo> tableColumns(const QString &table) override { return m_inner.tableColumns(table); }
    std::unique_ptr<DbStatement> prepare(const QString &sql) override
    {
        cai(sql);
        return m_inner.prepare(sql);
    }
    // Transaction calls go to the inner connection, so the transaction state is always the real
    // connection's.
    void begin() override { m_inner.begin(); }
    void commit() override { m_inner.commit(); }
    void rollback() override { m_inner.rollback(); }
    bool inTransaction() const override { return m_inner.inTransaction(); }

private:
    void cai(const QString &sql)
    {
        if (!armada)
            return;
        // The flag is cleared before the throw, so each arming fails exactly one statement and the
        // next save goes through.
        armada = false;
        throw DbConnectionError(QStringLiteral("Error writing data to the connection."), -902, sql);
    }
    Db &m_inner;
};

} // namespace

class TstServerConcorrencia : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedMessages> msgs;
    // The test's own server is created on first use and kept across cases; cleanup restarts it
    // after each case.
    std::unique_ptr<PrivateServer> privado;

    // A fresh database on the shared server, seeded, without forced writes.
    std::unique_ptr<ServerDb> novoBanco(const Money &limite)
    {
        // Each call makes a new database on the shared server, so cases never see each other's
        // rows.
        auto s = std::make_unique<ServerDb>();
        // Forced writes are switched off before the first connection and the seed.
        semEscritaForcada(s->location());
        auto db = s->connect();
        semeia(*db, limite);
        return s;
    }

    // The test's own server, running.
    PrivateServer &servidorProprio()
    {
        // The first call creates the server; later calls restart it. A failed restart only logs a
        // warning, and the callers then check srv.problem().
        if (!privado)
            privado = std::make_unique<PrivateServer>();
        else if (const QString why = privado->restart(); !why.isEmpty())
            qWarning("%s", qPrintable(why));
        return *privado;
    }

    template <typename Tela>
    std::unique_ptr<Tela> abre(Db &db)
    {
        // Each screen gets the connection it will use and is shown at a fixed size, so ativa has a
        // visible window to activate.
        auto s = std::make_unique<Tela>(&db);
        s->resize(1100, 700);
        s->show();
        return s;
    }
    // Keys go to the focused control of the screen, which is made the active window first.
    static bool ativa(QWidget *tela)
    {
        tela->activateWindow();
        QApplication::setActiveWindow(tela);
        // Returns false if the window never becomes active; callers wrap this in QVERIFY.
        return QTest::qWaitForWindowActive(tela);
    }
    static void tecla(QWidget *tela, Qt::Key k)
    {
        QWidget *f = QApplication::focusWidget();
        // The key goes to the focused widget if it lies inside this screen, and to the screen
        // itself otherwise.
        QTest::keyClick(f && tela->isAncestorOf(f) ? f : tela, k);
    }

private slots:
    void initTestCase()
    {
        const QString why = TestServer::problem();
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
    }
    void init()
    {
        // The message script is renewed, the session is reset, and the session globals are set to
        // the seeded secretariat 1 and user 7.
        msgs = std::make_unique<ScriptedMessages>();
        resetSession();
        gCodSetor = 1;
        gCodUsuario = 7;
    }
    void cleanup()
    {
        msgs.reset();
        // A case that failed with its server stopped must not leave the next one without it.
        if (privado)
            if (const QString why = privado->restart(); !why.isEmpty())
                qWarning("%s", qPrintable(why));
    }
    void cleanupTestCase() { privado.reset(); }

    // Four workstations, each its own process, save 250 entries each on one secretariat,
    // activity, supplier and month at the same time, through the entry screen's save path.
    void quatroEstacoesSalvam()
    {
        // 4 × 250 = 1000 entries, all in March 2026. A limit of 10,000,000.00 is far above any
        // possible total, so every save must come back as G.
        constexpr int kEstacoes = 4, kCada = 250;
        const QDate mes(2026, 3, 1);
        std::unique_ptr<ServerDb> banco;
        try {
            banco = novoBanco(reais("10000000"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int n = 1; n <= kEstacoes; ++n) {
            procs.push_back(std::make_unique<QProcess>());
            // Each workstation gets the server-side path, its number 1–4, 250 and "2026-03".
            procs.back()->start(QCoreApplication::applicationFilePath(),
                                {QString::fromLatin1(kWorkerArg), banco->path(), QString::number(n),
                                 QString::number(kCada), mes.toString(QStringLiteral("yyyy-MM"))});
        }
        // All connected and waiting: go at once, so that their saves interleave.
        for (auto &p : procs) {
            QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
            // Waits for the "ready" line, polling once a second; the loop ends early if the
            // process exits.
            while (!p->canReadLine() && p->state() == QProcess::Running)
                p->waitForReadyRead(1000);
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        // "go" is written only after all four have said ready, so the saves start together.
        for (auto &p : procs)
            p->write("go\n");
        for (auto &p : procs)
            QVERIFY(p->waitForBytesWritten(10000));

        QSet<qint64> codigos;
        // The QMap keeps codes in order, so iterating it below walks the codes in the order they
        // were drawn.
        QMap<qint64, int> deQuem; // code -> workstation
        for (int n = 1; n <= kEstacoes; ++n) {
            QProcess &p = *procs[size_t(n - 1)];
            QVERIFY2(p.waitForFinished(240000), qPrintable(QStringLiteral("workstation %1 did not finish").arg(n)));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QStringLiteral("workstation %1 failed: %2")
                                    .arg(n)
                                    .arg(QString::fromLocal8Bit(p.readAllStandardError()))));
            int gravados = 0;
            for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
                if (line.trimmed().isEmpty())
                    continue;
                // Any E or R line fails the case here, since no entry may be refused.
                QVERIFY2(line.startsWith("G "), line.constData());
                const qint64 cd = line.mid(2).trimmed().toLongLong();
                QVERIFY2(!codigos.contains(cd), qPrintable(QStringLiteral("code %1 saved twice").arg(cd)));
                codigos.insert(cd);
                deQuem.insert(cd, n);
                ++gravados;
            }
            QCOMPARE(gravados, kCada);
        }
        // They did save at the same time: in code order the workstation keeps changing.
        int trocas = 0, antes = 0;
        for (int n : std::as_const(deQuem)) {
            trocas += antes != 0 && n != antes;
            antes = n;
        }
        QVERIFY2(trocas >= kCada / 5, qPrintable(QStringLiteral("only %1 changes of workstation").arg(trocas)));

        // The expected total adds up every amount the four workstations were told to save.
        Money esperado;
        for (int n = 1; n <= kEstacoes; ++n)
            for (int i = 0; i < kCada; ++i)
                esperado += valorDe(n, i);
        auto db = banco->connect();
        QSet<qint64> guardados;
        for (const QVariantMap &r : db->rows(QStringLiteral("SELECT CDLANCAMENTO FROM LANCAMENTO")))
            guardados.insert(r.value(QStringLiteral("CDLANCAMENTO")).toLongLong());
        QCOMPARE(guardados.size(), kEstacoes * kCada);
        // The stored codes must be exactly the printed ones: none lost and none extra.
        QCOMPARE(guardados, codigos);
        for (int n = 1; n <= kEstacoes; ++n) {
            Money daEstacao;
            for (int i = 0; i < kCada; ++i)
                daEstacao += valorDe(n, i);
            // Each workstation's stored total must equal the sum of its own valorDe amounts, found
            // by its description.
            QCOMPARE(soma(*db, QStringLiteral("SELECT SUM(VALOR) FROM LANCAMENTO WHERE DESCRICAO = :D"),
                          {{QStringLiteral("D"), QStringLiteral("ESTAÇÃO %1").arg(n)}}),
                     daEstacao);
        }
        // The supplier's balance for the month, against the movements recomputed.
        const QVector<QVariantMap> saldo = db->rows(QStringLiteral(
            "SELECT DTSALDO, TOTDEBITO, TOTCREDITO, SALDOATUAL FROM SALDOFORNECEDOR "
            "WHERE CDSETOR = 1 AND CDFORNECEDOR = 1"));
        // Supplier 1 must have one balance row, for the first day of the month, with debits and
        // current balance equal to everything saved and no credits.
        QCOMPARE(saldo.size(), 1);
        QCOMPARE(saldo[0].value(QStringLiteral("DTSALDO")).toDate(), mes);
        QCOMPARE(saldo[0].value(QStringLiteral("TOTDEBITO")).value<Money>(), esperado);
        QCOMPARE(saldo[0].value(QStringLiteral("TOTCREDITO")).value<Money>(), Money());
        QCOMPARE(saldo[0].value(QStringLiteral("SALDOATUAL")).value<Money>(), esperado);
        // The entries for supplier 1 in the month, summed straight from LANCAMENTO, must equal the
        // same total.
        QCOMPARE(soma(*db, QStringLiteral("SELECT SUM(VALOR) FROM LANCAMENTO WHERE CDSETOR = 1 "
                                          "AND CDFORNECEDOR = 1 AND DTSALDO = :M"),
                      {{QStringLiteral("M"), mes}}),
                 esperado);
    }

    // Four workstations keep saving against one limit of 100.00: the month never passes the
    // limit plus 1.00, and each save that did not go in was refused by the limit check (the
    // warning the user sees), never by the database.
    void limiteDisputado()
    {
        // Four connections make 30 attempts each against a limit of 100.00.
        constexpr int kEstacoes = 4, kTentativas = 30;
        const Money limite = reais("100");
        const QDate mes(2026, 4, 1);
        std::unique_ptr<ServerDb> banco;
        try {
            banco = novoBanco(limite);
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        std::vector<Money> gravado(kEstacoes);
        std::vector<int> excedidos(kEstacoes);
        std::vector<QString> errado(kEstacoes);
        // Connections are numbered 0–3 here, and each lambda writes only to its own slot of the
        // vectors.
        const auto erros = TestServer::onConnections(banco->location(), kEstacoes, [&](int n, Db &db) {
            auto lista = listaDeLancamentos(db, mes);
            for (int i = 0; i < kTentativas; ++i) {
                // Scaling i by 7 varies the amounts: n = 1, i = 2 gives 100 + 37 + 13 × 14 = 319
                // cents, which is 3.19.
                const Money valor = valorDe(n, i * 7);
                const Salvo s = salva(db, *lista, mes.addDays(i % 28), valor, QStringLiteral("DISPUTA"));
                if (s.resultado == LimiteAtividade::Resultado::Gravado) {
                    gravado[size_t(n)] += valor;
                } else if (s.resultado == LimiteAtividade::Resultado::Excedido) {
                    ++excedidos[size_t(n)];
                    // The excess shown is beyond what was left, never more than the entry.
                    if ((s.resto >= Money() || -s.resto > valor) && errado[size_t(n)].isEmpty())
                        errado[size_t(n)] = QStringLiteral("excess %1 for an entry of %2")
                                                .arg(Biblioteca::numeroParaTexto(2, -s.resto),
                                                     Biblioteca::numeroParaTexto(2, valor));
                } else if (errado[size_t(n)].isEmpty()) {
                    errado[size_t(n)] = QStringLiteral("an entry refused by the database");
                }
            }
        });
        QVERIFY2(TestServer::failures(erros).isEmpty(), qPrintable(TestServer::failures(erros)));
        QVERIFY2(TestServer::failures(errado).isEmpty(), qPrintable(TestServer::failures(errado)));
        Money total;
        int recusas = 0;
        for (int n = 0; n < kEstacoes; ++n) {
            total += gravado[size_t(n)];
            recusas += excedidos[size_t(n)];
        }
        // At least one refusal proves that the limit was actually reached under contention.
        QVERIFY(recusas > 0);
        auto db = banco->connect();
        const Money noBanco = soma(*db, QStringLiteral("SELECT SUM(VALOR) FROM LANCAMENTO WHERE CDATIVIDADE = 1"));
        // The database total must match what the workstations counted as saved.
        QCOMPARE(noBanco, total);
        // A stored total at most 1.00 above the limit is accepted; anything more fails the case.
        QVERIFY2(noBanco <= limite + reais("1"),
                 qPrintable(QStringLiteral("month spent %1 on a limit of 100,00")
                                .arg(Biblioteca::numeroParaTexto(2, noBanco))));
    }

    // Two workstations edit the same stored entry: the first save stands, the second is
    // refused with the integrity warning instead of overwriting it.
    void mesmoLancamentoEmDuasEstacoes_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valorB");
        // Workstation B changes either VALOR, the same field as A, or DESCRICAO, a different one.
        QTest::newRow("the same field") << QStringLiteral("VALOR") << QVariant::fromValue(reais("30"));
        QTest::newRow("another field") << QStringLiteral("DESCRICAO") << QVariant(QStringLiteral("OUTRA"));
    }
    void mesmoLancamentoEmDuasEstacoes()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valorB);
        std::unique_ptr<ServerDb> banco;
        try {
            banco = novoBanco(reais("10000"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        auto dbA = banco->connect();
        auto dbB = banco->connect();
        const QDate hoje = QDate::currentDate();
        // The entry is inserted directly with a procedure code, value 10 and description ORIGINAL,
        // dated today.
        const qint64 cd = dbA->procedureCode(kNovoCodigo);
        dbA->exec(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDUSUARIO, DATA, DESCRICAO, "
                                 "VALOR, CDATIVIDADE, CDFORNECEDOR, DTSALDO) "
                                 "VALUES (:C, 1, 7, :D, 'ORIGINAL', 10, 1, 1, :M)"),
                  {{QStringLiteral("C"), cd}, {QStringLiteral("D"), hoje}, {QStringLiteral("M"), inicioDoMes(hoje)}});
        FakeShell shell(*dbA);
        auto a = abre<TFrmCadLancamento>(*dbA);
        auto b = abre<TFrmCadLancamento>(*dbB);
        // Both read the entry before either changes it.
        QVERIFY(a->dataSet()->locate(QStringLiteral("CDLANCAMENTO"), cd));
        QVERIFY(b->dataSet()->locate(QStringLiteral("CDLANCAMENTO"), cd));

        QVERIFY(ativa(a.get()));
        // F5 starts editing and F7 saves; after A's save there must be no message and no editing.
        tecla(a.get(), Qt::Key_F5);
        a->dataSet()->setValue(QStringLiteral("VALOR"), QVariant::fromValue(reais("20")));
        tecla(a.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);
        QVERIFY(!a->dataSet()->isEditing());

        QVERIFY(ativa(b.get()));
        tecla(b.get(), Qt::Key_F5);
        b->dataSet()->setValue(campo, valorB);
        tecla(b.get(), Qt::Key_F7);
        // B's save must bring exactly one message, the integrity warning, as a Warning. Afterwards
        // B must not be editing and must have no pending changes.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), Biblioteca::mensagemIntegridade());
        QCOMPARE(msgs->shown().last().kind, Msg::Kind::Warning);
        QVERIFY(!b->dataSet()->isEditing());
        QVERIFY(!b->dataSet()->hasPendingChanges());

        const QVector<QVariantMap> r = dbB->rows(
            QStringLiteral("SELECT VALOR, DESCRICAO FROM LANCAMENTO WHERE CDLANCAMENTO = :C"),
            {{QStringLiteral("C"), cd}});
        QCOMPARE(r.size(), 1);
        // A's value of 20 stands, and the description stays ORIGINAL even in the row where B
        // changed only DESCRICAO.
        QCOMPARE(r[0].value(QStringLiteral("VALOR")).value<Money>(), reais("20"));
        QCOMPARE(r[0].value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ORIGINAL"));
    }

    // Two workstations insert a secretariat at the same moment and are given the same code:
    // the second save is refused with the integrity warning, the first stands, nothing else
    // is touched, and the second workstation's next insert takes the following code.
    void mesmoCodigoEmDuasEstacoes()
    {
        std::unique_ptr<ServerDb> banco;
        try {
            banco = novoBanco(reais("100"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        auto dbA = banco->connect();
        auto dbB = banco->connect();
        auto a = abre<TFrmCadSetor>(*dbA);
        auto b = abre<TFrmCadSetor>(*dbB);
        QVERIFY(ativa(a.get()));
        // F4 on both screens before either saves: both are given code 2, the one after the seeded
        // secretariat 1.
        tecla(a.get(), Qt::Key_F4);
        QVERIFY(ativa(b.get()));
        tecla(b.get(), Qt::Key_F4);
        QCOMPARE(a->dataSet()->fieldByName(QStringLiteral("CDSETOR"))->asInt(), 2);
        QCOMPARE(b->dataSet()->fieldByName(QStringLiteral("CDSETOR"))->asInt(), 2);
        // B types first but A saves first, so A's row stands and B's save is the one refused.
        QTest::keyClicks(b->findChild<DbEdit *>(QStringLiteral("edit_Nome")), QStringLiteral("obras"));
        QVERIFY(ativa(a.get()));
        QTest::keyClicks(a->findChild<DbEdit *>(QStringLiteral("edit_Nome")), QStringLiteral("educacao"));
        tecla(a.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 0);

        QVERIFY(ativa(b.get()));
        tecla(b.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), Biblioteca::mensagemIntegridade());
        QVERIFY(!b->dataSet()->isEditing());
        // After the refusal, B's list no longer holds the OBRAS row it tried to save.
        QVERIFY(!b->dataSet()->locate(QStringLiteral("NOME"), QStringLiteral("OBRAS")));

        auto db = banco->connect();
        const auto nomes = [&db] {
            QStringList out;
            for (const QVariantMap &r : db->rows(QStringLiteral("SELECT CDSETOR, NOME FROM SETOR ORDER BY CDSETOR")))
                out << QStringLiteral("%1 %2").arg(r.value(QStringLiteral("CDSETOR")).toInt())
                           .arg(r.value(QStringLiteral("NOME")).toString());
            return out;
        };
        // The name typed as "educacao" is stored in capitals, and nothing else changed.
        QCOMPARE(nomes(), (QStringList{QStringLiteral("1 SAÚDE"), QStringLiteral("2 EDUCACAO")}));

        // B's next insert gets code 3, the one after A's stored 2. B's save then brings no new
        // message.
        tecla(b.get(), Qt::Key_F4);
        QCOMPARE(b->dataSet()->fieldByName(QStringLiteral("CDSETOR"))->asInt(), 3);
        QTest::keyClicks(b->findChild<DbEdit *>(QStringLiteral("edit_Nome")), QStringLiteral("obras"));
        tecla(b.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(nomes(), (QStringList{QStringLiteral("1 SAÚDE"), QStringLiteral("2 EDUCACAO"),
                                       QStringLiteral("3 OBRAS")}));
    }

    // The server stops while an entry is being typed. Saving shows one error in Portuguese and
    // the entry stays on screen, still being edited; once the server is back the same key
    // saves it, and a read after another restart works without a word, all without
    // restarting the program.
    void servidorCaiComLancamentoNaTela()
    {
        // This case uses the test's own server, because it stops and restarts it.
        PrivateServer &srv = servidorProprio();
        QVERIFY2(srv.problem().isEmpty(), qPrintable(srv.problem()));
        QString path;
        std::unique_ptr<Db> db;
        try {
            path = srv.createDatabase(QStringLiteral("queda.fdb"));
            db = openFirebird(srv.location(path));
            semeia(*db, reais("10000"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        FakeShell shell(*db);
        auto s = abre<TFrmCadLancamento>(*db);
        QVERIFY(ativa(s.get()));
        // F4 opens an insert on the entry screen; the row already carries its CDLANCAMENTO, which
        // is kept for the lookup at the end.
        tecla(s.get(), Qt::Key_F4);
        ClientDataSet *ds = s->dataSet();
        QCOMPARE(ds->state(), ClientDataSet::Insert);
        const qint64 cd = ds->value(QStringLiteral("CDLANCAMENTO")).toLongLong();
        ds->setValue(QStringLiteral("CDATIVIDADE"), 1);
        ds->setValue(QStringLiteral("VALOR"), QVariant::fromValue(reais("123,45")));
        auto *descricao = s->findChild<DbEdit *>(QStringLiteral("Edit_descricao"));
        descricao->setFocus();
        // The text is typed in lower case and checked in capitals below.
        QTest::keyClicks(descricao, QStringLiteral("papel a4"));

        // stop and restart return an empty string when they succeed.
        QCOMPARE(srv.stop(), QString());
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->shown().last().kind, Msg::Kind::Error);
        // The single error shown is the connection error's user message, passed through
        // supportErrorText.
        QCOMPARE(msgs->lastText(), supportErrorText(DbConnectionError::userMessage()));
        // After the failure, the row is still being inserted, the panel and the Gravar button are
        // enabled, and the typed text is kept.
        QCOMPARE(ds->state(), ClientDataSet::Insert);
        QVERIFY(s->painelDados()->isEnabled());
        QVERIFY(s->button(QStringLiteral("Gravar"))->isEnabled());
        QCOMPARE(descricao->text(), QStringLiteral("PAPEL A4"));
        QCOMPARE(ds->value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PAPEL A4"));
        // Still down: the same once more, and the program carries on.
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(ds->state(), ClientDataSet::Insert);

        // After a restart the same F7 saves without a new message, and the list returns to Browse
        // with nothing pending.
        QCOMPARE(srv.restart(), QString());
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 2);
        QCOMPARE(ds->state(), ClientDataSet::Browse);
        QVERIFY(!ds->hasPendingChanges());
        auto outra = openFirebird(srv.location(path));
        const QVector<QVariantMap> r = outra->rows(
            QStringLiteral("SELECT DESCRICAO, VALOR, DTSALDO FROM LANCAMENTO WHERE CDLANCAMENTO = :C"),
            {{QStringLiteral("C"), cd}});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PAPEL A4"));
        QCOMPARE(r[0].value(QStringLiteral("VALOR")).value<Money>(), reais("123,45"));
        // DTSALDO is the first day of the current month, since the entry is dated today.
        QCOMPARE(r[0].value(QStringLiteral("DTSALDO")).toDate(), inicioDoMes(QDate::currentDate()));
        // The second connection is closed before the server is stopped again.
        outra.reset();

        // Restarted while nobody was working: the next read just works.
        QCOMPARE(srv.stop(), QString());
        QCOMPARE(srv.restart(), QString());
        // After another stop and restart, the screen's query must neither throw nor show a
        // message, and it must still find the saved entry.
        QVERIFY_THROWS_NO_EXCEPTION(s->ConsultarClick());
        QCOMPARE(msgs->count(), 2);
        QVERIFY(ds->locate(QStringLiteral("CDLANCAMENTO"), cd));
    }

    // Changes waiting in a list when the server goes: applying them is no refusal (no
    // integrity warning, nothing dropped); once it is back they are all written.
    void alteracoesPendentesSobrevivemAQueda_data()
    {
        QTest::addColumn<bool>("insere");
        QTest::addColumn<bool>("altera");
        QTest::addColumn<bool>("remove");
        // Each kind of pending change is tested alone, and then all three together.
        QTest::newRow("insert") << true << false << false;
        QTest::newRow("update") << false << true << false;
        QTest::newRow("delete") << false << false << true;
        QTest::newRow("all three") << true << true << true;
    }
    void alteracoesPendentesSobrevivemAQueda()
    {
        QFETCH(bool, insere);
        QFETCH(bool, altera);
        QFETCH(bool, remove);
        PrivateServer &srv = servidorProprio();
        QVERIFY2(srv.problem().isEmpty(), qPrintable(srv.problem()));
        QString path;
        std::unique_ptr<Db> db;
        try {
            // Each data row gets its own database file; spaces in the tag become dashes, so "all
            // three" gives pendentes-all-three.fdb.
            path = srv.createDatabase(QStringLiteral("pendentes-%1.fdb").arg(QTest::currentDataTag()).replace(' ', '-'));
            db = openFirebird(srv.location(path));
            semeia(*db, reais("100"));
            db->exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'BETA', 1)"));
            db->exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (3, 'GAMA', 1)"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        ClientDataSet ds;
        ds.setDb(db.get());
        ds.setCommandText(QStringLiteral("SELECT * FROM FORNECEDOR WHERE CDSETOR = 1 ORDER BY CDFORNECEDOR"));
        ds.open();
        // The expected list follows the edits: an update renames supplier 2, a delete drops 3, and
        // an insert appends 4.
        QStringList esperado{QStringLiteral("1 D'ÁVILA"), QStringLiteral("2 BETA"), QStringLiteral("3 GAMA")};
        if (altera) {
            QVERIFY(ds.locate(QStringLiteral("CDFORNECEDOR"), 2));
            ds.edit();
            ds.setValue(QStringLiteral("NOME"), QStringLiteral("BETA LTDA"));
            ds.post();
            esperado[1] = QStringLiteral("2 BETA LTDA");
        }
        if (remove) {
            QVERIFY(ds.locate(QStringLiteral("CDFORNECEDOR"), 3));
            ds.deleteRecord();
            // removeLast drops supplier 3 because it is still the last entry at this point; the
            // insert comes after.
            esperado.removeLast();
        }
        if (insere) {
            ds.append();
            ds.setValue(QStringLiteral("CDFORNECEDOR"), 4);
            ds.setValue(QStringLiteral("NOME"), QStringLiteral("DELTA"));
            ds.setValue(QStringLiteral("CDSETOR"), 1);
            ds.post();
            esperado << QStringLiteral("4 DELTA");
        }
        // The number of pending changes is taken before the stop, to check that the failed apply
        // keeps them all.
        const int pendentes = ds.pendingChangeCount();
        const auto naTela = [&ds] {
            QStringList out;
            // forEachRow passes physical row indexes, and valueAt reads each row by field index.
            ds.forEachRow([&](int phys) {
                out << QStringLiteral("%1 %2").arg(ds.valueAt(phys, ds.fieldIndex(QStringLiteral("CDFORNECEDOR"))).toInt())
                           .arg(ds.valueAt(phys, ds.fieldIndex(QStringLiteral("NOME"))).toString());
            });
            return out;
        };
        QCOMPARE(naTela(), esperado);

        QCOMPARE(srv.stop(), QString());
        // While the server is down, applying throws a connection error, shows no message, and
        // leaves the pending changes and the rows on screen as they were.
        QVERIFY_THROWS_EXCEPTION(DbConnectionError, Biblioteca::aplicaAtualizacoes(ds));
        QCOMPARE(msgs->count(), 0);
        QCOMPARE(ds.pendingChangeCount(), pendentes);
        QCOMPARE(naTela(), esperado);

        QCOMPARE(srv.restart(), QString());
        // After the restart, applying succeeds, shows no message and clears every pending change.
        QVERIFY(Biblioteca::aplicaAtualizacoes(ds));
        QCOMPARE(msgs->count(), 0);
        QVERIFY(!ds.hasPendingChanges());
        auto outra = openFirebird(srv.location(path));
        QStringList noBanco;
        for (const QVariantMap &r : outra->rows(QStringLiteral("SELECT CDFORNECEDOR, NOME FROM FORNECEDOR ORDER BY 1")))
            noBanco << QStringLiteral("%1 %2").arg(r.value(QStringLiteral("CDFORNECEDOR")).toInt())
                           .arg(r.value(QStringLiteral("NOME")).toString());
        // A separate connection must see exactly the list the screen showed.
        QCOMPARE(noBanco, esperado);
    }

    // A transaction that met the loss is over: the connection does not quietly go on without
    // it (a later write would otherwise be committed on its own), its writes are gone, and the
    // next transaction runs on a new connection.
    void transacaoPerdidaNaoContinua()
    {
        PrivateServer &srv = servidorProprio();
        QVERIFY2(srv.problem().isEmpty(), qPrintable(srv.problem()));
        QString path;
        std::unique_ptr<Db> db;
        try {
            path = srv.createDatabase(QStringLiteral("transacao.fdb"));
            db = openFirebird(srv.location(path));
            semeia(*db, reais("100"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        const QString insere = QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (:C, 'X')");
        {
            DbTransaction tx(*db);
            // Code 10 is inserted in this transaction; then the server stops and restarts under
            // it.
            db->exec(insere, {{QStringLiteral("C"), 10}});
            QCOMPARE(srv.stop(), QString());
            QCOMPARE(srv.restart(), QString());
            // Every later statement in the same transaction throws a connection error, the commit
            // included.
            QVERIFY_THROWS_EXCEPTION(DbConnectionError, db->exec(insere, {{QStringLiteral("C"), 11}}));
            // Even with the server back, the same transaction stays lost.
            QVERIFY_THROWS_EXCEPTION(DbConnectionError, db->scalar(QStringLiteral("SELECT COUNT(*) FROM SETOR")));
            QVERIFY_THROWS_EXCEPTION(DbConnectionError, tx.commit());
        }
        // After the failed transaction's scope ends, the connection is no longer in a transaction,
        // and a new one works.
        QVERIFY(!db->inTransaction());
        DbTransaction tx(*db);
        db->exec(insere, {{QStringLiteral("C"), 12}});
        tx.commit();
        QStringList codigos;
        for (const QVariantMap &r : db->rows(QStringLiteral("SELECT CDSETOR FROM SETOR ORDER BY 1")))
            codigos << r.value(QStringLiteral("CDSETOR")).toString();
        // Only the seed 1 and the 12 are stored: 10 was lost with its transaction, and 11 was
        // never written.
        QCOMPARE(codigos, (QStringList{QStringLiteral("1"), QStringLiteral("12")}));
    }

    // The line goes down after the limit check, while the row is being written: the screen
    // takes the post back, so the user is still editing and saves again, once.
    void linhaCaiDuranteAEscrita_data()
    {
        QTest::addColumn<bool>("lancamento");
        // The same loss is tested on the entry screen and on the secretariat screen.
        QTest::newRow("entry screen") << true;
        QTest::newRow("secretariat screen") << false;
    }
    void linhaCaiDuranteAEscrita()
    {
        QFETCH(bool, lancamento);
        std::unique_ptr<ServerDb> banco;
        try {
            banco = novoBanco(reais("10000"));
        } catch (const TarvoError &e) {
            QFAIL(qPrintable(e.message()));
        }
        auto real = banco->connect();
        // The screen works through the wrapper, while row counts are read through the real
        // connection, so arming never affects them.
        LinhaCaiNaEscrita db(*real);
        FakeShell shell(db);
        std::unique_ptr<TFrmCadastro> s;
        if (lancamento)
            s = abre<TFrmCadLancamento>(db);
        else
            s = abre<TFrmCadSetor>(db);
        QVERIFY(ativa(s.get()));
        // F4 opens an insert. Entry fields are set directly, and the secretariat name is typed
        // into its edit.
        tecla(s.get(), Qt::Key_F4);
        ClientDataSet *ds = s->dataSet();
        if (lancamento) {
            ds->setValue(QStringLiteral("CDATIVIDADE"), 1);
            ds->setValue(QStringLiteral("VALOR"), QVariant::fromValue(reais("5")));
            ds->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("CANETA"));
        } else {
            QTest::keyClicks(s->findChild<DbEdit *>(QStringLiteral("edit_Nome")), QStringLiteral("cultura"));
        }
        const QString tabela = lancamento ? QStringLiteral("LANCAMENTO") : QStringLiteral("SETOR");
        const auto linhas = [&] { return real->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); };
        const int antes = linhas();

        // Armed: the next write or prepared statement throws.
        db.armada = true;
        tecla(s.get(), Qt::Key_F7);
        // One message and no new row; the screen is still inserting, with no pending changes, so
        // the user can save again.
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), supportErrorText(DbConnectionError::userMessage()));
        QCOMPARE(ds->state(), ClientDataSet::Insert);
        QVERIFY(!ds->hasPendingChanges());
        QVERIFY(s->painelDados()->isEnabled());
        QCOMPARE(linhas(), antes);

        // The flag was cleared by the first failure, so the second F7 saves: no new message,
        // Browse, and one more row.
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(ds->state(), ClientDataSet::Browse);
        QVERIFY(!ds->hasPendingChanges());
        QCOMPARE(linhas(), antes + 1);
        // Cancelling after such a failure leaves nothing behind either.
        tecla(s.get(), Qt::Key_F4);
        db.armada = true;
        if (lancamento) {
            ds->setValue(QStringLiteral("CDATIVIDADE"), 1);
            ds->setValue(QStringLiteral("VALOR"), QVariant::fromValue(reais("5")));
            ds->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("LAPIS"));
        } else {
            QTest::keyClicks(s->findChild<DbEdit *>(QStringLiteral("edit_Nome")), QStringLiteral("lazer"));
        }
        tecla(s.get(), Qt::Key_F7);
        QCOMPARE(msgs->count(), 2);
        tecla(s.get(), Qt::Key_F8);
        QCOMPARE(ds->state(), ClientDataSet::Browse);
        QVERIFY(!ds->hasPendingChanges());
        QVERIFY(Biblioteca::aplicaAtualizacoes(*ds));
        QCOMPARE(linhas(), antes + 1);
    }
};

int main(int argc, char **argv)
{
    // The workstation mode needs only a QCoreApplication; the test cases run under
    // TarvoApplication.
    if (argc > 1 && qstrcmp(argv[1], kWorkerArg) == 0) {
        QCoreApplication app(argc, argv);
        // mid(2) drops the program name and the flag, leaving estacao's four arguments.
        return estacao(app.arguments().mid(2));
    }
    TarvoApplication app(argc, argv);
    TstServerConcorrencia tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_server_concorrencia.moc"
