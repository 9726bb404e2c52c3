// bench_troca: moving many entries from one supplier to another on the swap screen.
//
// Seeds a fresh database with N entries (20,000 by default) of one supplier in one
// secretariat and a thousand entries of another secretariat naming the same supplier, then
// runs "Transferir Lançamentos" on the real screen, both ways. Reports the time of each
// move and the longest stretch in which the window's event loop was not served (what the
// user would feel as a frozen window), and checks that exactly the right entries moved.

#include "BenchSupport.h"
#include "master/UCadFornecedorTroca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbCreate.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>

namespace {

QString schemaPath()
{
    const QString env = qEnvironmentVariable("TARVO_SCHEMA");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql") : env;
}

void seed(Db &db, int entries)
{
    DbTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE')"));
    db.exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'OBRAS')"));
    db.exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'ORIGEM LTDA', 1)"));
    db.exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'DESTINO LTDA', 1)"));
    auto st = db.prepare(QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR, DESCRICAO) "
        "VALUES (:L, :S, 1, :D, :M, :V, :T)"));
    const QDate inicio(2025, 1, 1);
    for (int i = 0; i < entries + 1000; ++i) {
        const QDate d = inicio.addDays(i % 365);
        st->exec({{QStringLiteral("L"), i + 1},
                  {QStringLiteral("S"), i < entries ? 1 : 2},
                  {QStringLiteral("D"), d},
                  {QStringLiteral("M"), QDate(d.year(), d.month(), 1)},
                  {QStringLiteral("V"), QStringLiteral("%1.%2").arg(10 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("T"), QStringLiteral("MATERIAL DE CONSUMO %1").arg(i)}});
    }
    st.reset();
    tx.commit();
}

// Processor time of the whole process (the embedded server's threads included): the
// machine may be busy with other work, which inflates the wall-clock figures.
qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int conta(Db &db, int fornecedor, int setor)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDFORNECEDOR = :F AND CDSETOR = :S"),
                     {{QStringLiteral("F"), fornecedor}, {QStringLiteral("S"), setor}})
        .toInt();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption nOpt(QStringLiteral("entries"), QStringLiteral("Entries to move."), QStringLiteral("n"),
                            QStringLiteral("20000"));
    parser.addOption(nOpt);
    parser.process(app);
    const int n = parser.value(nOpt).toInt();

    QTemporaryDir dir;
    DbLocation loc;
    loc.database = dir.filePath(QStringLiteral("troca.fdb"));
    QFile schema(schemaPath());
    if (!schema.open(QIODevice::ReadOnly)) {
        out() << "cannot read " << schemaPath() << "\n";
        return 1;
    }
    createDatabase(loc, QString::fromUtf8(schema.readAll()));
    auto db = openFirebird(loc);
    QElapsedTimer t;
    t.start();
    seed(*db, n);
    out() << "seeded " << n << " entries of one supplier (+1000 of another secretariat) in " << t.elapsed()
          << " ms\n";

    gCodSetor = 1;
    QStringList avisos;
    Msg::setResponder([&](Msg::Kind kind, const QString &text, int buttons) {
        if (kind != Msg::Kind::Confirmation)
            avisos << text;
        return int(buttons & Msg::Yes ? Msg::Yes : Msg::Ok);
    });

    TFrmCadFornecedorTroca tela(db.get());
    tela.resize(1000, 700);
    tela.show();
    QCoreApplication::processEvents();
    const TFrmCadFornecedorTroca::Parte &p = tela.parte(TFrmCadFornecedorTroca::Fornecedores);

    // A timer that should fire every 10 ms: the longest gap between two firings is how
    // long the window went without being served.
    QElapsedTimer relogio;
    qint64 ultimo = 0, maiorPausa = 0, primeiro = -1;
    int voltas = 0;
    QTimer pulso;
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        const qint64 agora = relogio.elapsed();
        maiorPausa = std::max(maiorPausa, agora - ultimo);
        if (primeiro < 0)
            primeiro = agora;
        ultimo = agora;
        ++voltas;
    });

    int falhas = 0;
    for (const auto &[de, para] : {std::pair{QStringLiteral("ORIGEM LTDA"), QStringLiteral("DESTINO LTDA")},
                                   std::pair{QStringLiteral("DESTINO LTDA"), QStringLiteral("ORIGEM LTDA")}}) {
        p.origem->locate(QStringLiteral("NOME"), de);
        p.destino->locate(QStringLiteral("NOME"), para);
        const int cdPara = p.destino->value(QStringLiteral("CDFORNECEDOR")).toInt();
        const int cdDe = p.origem->value(QStringLiteral("CDFORNECEDOR")).toInt();
        ultimo = 0;
        primeiro = -1;
        maiorPausa = 0;
        voltas = 0;
        const qint64 cpu0 = cpuMs();
        relogio.start();
        pulso.start(10);
        tela.TransferirClick(TFrmCadFornecedorTroca::Fornecedores);
        const qint64 ms = relogio.elapsed();
        const qint64 cpu = cpuMs() - cpu0;
        pulso.stop();
        maiorPausa = std::max(maiorPausa, ms - ultimo);
        const bool ok = avisos.isEmpty() && conta(*db, cdPara, 1) == n && conta(*db, cdDe, 1) == 0
                        && conta(*db, 1, 2) == 1000;
        falhas += ok ? 0 : 1;
        out() << de << " -> " << para << ": " << n << " entries in " << ms << " ms (" << cpu
              << " ms of processor); event loop first served after " << primeiro << " ms (reading), then "
              << voltas << " times, last at " << ultimo << " ms, longest pause " << maiorPausa << " ms; "
              << (ok ? "counts right" : "COUNTS WRONG") << "\n";
        out().flush();
    }
    return falhas == 0 ? 0 : 1;
}
