// bench_charts: how long the three spending charts take to sum a five-year range, with
// the sums grouped by name in the database and with the sums per code named afterwards.

#include "BenchSupport.h"
#include "platform/Errors.h"
#include "reports/GastosGrafico.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace {

QString ms(double nsecs) { return QString::number(nsecs / 1e6, 'f', 0) + QStringLiteral(" ms"); }

constexpr int kSetores = 12;
constexpr int kAtividades = 40; // per secretariat
constexpr int kGrupos = 8;      // per secretariat

// Secretariats, their groups and activities (every tenth activity without a group), then
// the entries: a third in secretariat 1, the rest spread; five years from 2021; one value
// in fifty negative (a reversal). All generated inside the database by one statement each.
void seed(Db &db, int rows)
{
    DbTransaction tx(db);
    db.exec(QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE S INTEGER = 1;
  DECLARE A INTEGER;
BEGIN
  WHILE (S <= %1) DO
  BEGIN
    INSERT INTO SETOR (CDSETOR, NOME) VALUES (: S, 'SECRETARIA MUNICIPAL ' || : S);
    A = 1;
    WHILE (A <= %3) DO
    BEGIN
      INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME)
        VALUES ((: S - 1) * %3 + : A, : S, 'GRUPO ' || : A || ' DA SECRETARIA ' || : S);
      A = A + 1;
    END
    A = 1;
    WHILE (A <= %2) DO
    BEGIN
      INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO, MARCAR)
        VALUES ((: S - 1) * %2 + : A, 'ATIVIDADE ' || : A || ' DA SECRETARIA ' || : S, : S,
                CASE WHEN MOD(: A, 10) = 0 THEN NULL ELSE (: S - 1) * %3 + 1 + MOD(: A, %3) END, 'N');
      A = A + 1;
    END
    S = S + 1;
  END
END)")
                .arg(kSetores)
                .arg(kAtividades)
                .arg(kGrupos));
    db.exec(QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE X BIGINT = 20260101;
  DECLARE S INTEGER;
  DECLARE A INTEGER;
  DECLARE D DATE;
  DECLARE V NUMERIC(15,2);
BEGIN
  WHILE (I < %1) DO
  BEGIN
    X = MOD(X * 1103515245 + 12345, 2147483648);
    S = CASE WHEN MOD(X / 65536, 3) = 0 THEN 1 ELSE 2 + MOD(X / 262144, %2 - 1) END;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    A = (: S - 1) * %3 + 1 + MOD(X / 65536, %3);
    X = MOD(X * 1103515245 + 12345, 2147483648);
    D = DATEADD(MOD(X / 65536, 1826) DAY TO DATE '2021-01-01');
    X = MOD(X * 1103515245 + 12345, 2147483648);
    V = (1 + MOD(X / 65536, 500000)) * 0.01;
    IF (MOD(X / 1024, 50) = 0) THEN V = -V;
    INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDSETOR, DESCRICAO, DATA, VALOR, QUANT,
      EMPENHADO, DTSALDO, VALUNIT, MONTAR)
    VALUES (: I + 1, : A, : S, 'MATERIAL DE CONSUMO PARA A ATIVIDADE ' || : A, : D, : V, 1, 'N',
      : D - EXTRACT(DAY FROM : D) + 1, : V, 'N');
    I = I + 1;
  END
END)")
                .arg(rows)
                .arg(kSetores)
                .arg(kAtividades));
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Entries to generate."),
                                     QStringLiteral("n"), QStringLiteral("300000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs of each query (median)."),
                                     QStringLiteral("n"), QStringLiteral("7"));
    BenchDatabase banco(QStringLiteral("bench.fdb"));
    banco.addOptions(parser);
    parser.addOptions({rowsOpt, runsOpt});
    parser.process(app);
    // A value that is not a number gives 0, and seeding 0 rows inserts no entries. The option only
    // matters when the database is created on this run.
    const int rows = parser.value(rowsOpt).toInt();
    // Clamped to at least one run, so every timing vector has a first element and a median.
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    try {
        // prepare returns an empty string on success. Any message stops the run with exit code 1
        // before the database is opened.
        if (const QString erro = banco.prepare(parser); !erro.isEmpty()) {
            out() << erro << Qt::endl;
            return 1;
        }
        auto db = openFirebird(banco.location());
        QElapsedTimer timer;
        // Seeding happens only for a database created on this run. A database that already exists
        // keeps the entries it has, whatever --rows says.
        if (banco.created()) {
            timer.start();
            seed(*db, rows);
            out() << "seed: " << rows << " LANCAMENTO rows, " << kSetores << " secretariats x "
                  << kAtividades << " activities in " << ms(double(timer.nsecsElapsed())) << Qt::endl;
        }
        // The counts are printed on every run, so a database written earlier shows how many
        // entries the timings below cover.
        out() << "entries: " << db->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toLongLong()
              << ", of secretariat 1: "
              << db->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDSETOR = 1")).toLongLong()
              << Qt::endl;

        // The range runs from the first to the last day that seed can produce, so every seeded
        // entry falls inside it.
        const BuscaGrafico busca{QDate(2021, 1, 1), QDate(2025, 12, 31), 1};
        struct Forma
        {
            const char *nome;
            // Both summing functions take the same arguments and return the same slice type, so
            // one loop can time them in turn.
            std::function<QVector<GastoNome>(Db &, TipoGrafico, const BuscaGrafico &)> fn;
        };
        // The order matters: index 0 and index 1 are paired by the timing loop and by the
        // comparison below.
        const Forma formas[] = {{"grouped by name", somaGastosPorNome}, {"per code, named after", somaGastos}};
        const std::pair<TipoGrafico, const char *> tipos[] = {{TipoGrafico::Secretaria, "secretariat"},
                                                              {TipoGrafico::Atividade, "activity"},
                                                              {TipoGrafico::Grupo, "group"}};
        // Stays true only if the two forms agree for every chart type. It decides the exit code.
        bool iguais = true;
        for (const auto &[tipo, nomeTipo] : tipos) {
            // The two forms alternate run by run, so a busy machine slows both alike.
            QVector<double> tempos[2];
            QVector<GastoNome> linhas[2];
            for (int i = 0; i < runs; ++i) {
                for (int f = 0; f < 2; ++f) {
                    // The timer is restarted before each call, so each entry in tempos is one call
                    // alone.
                    timer.restart();
                    linhas[f] = formas[f].fn(*db, tipo, busca);
                    tempos[f].append(double(timer.nsecsElapsed()));
                }
            }
            // QVector equality compares element by element in order. The two forms must therefore
            // return the same slices in the same order to count as equal.
            const bool mesmas = linhas[0] == linhas[1];
            iguais = iguais && mesmas;
            for (int f = 0; f < 2; ++f)
                out() << nomeTipo << " chart, " << formas[f].nome << ": median " << ms(median(tempos[f]))
                      << " (first " << ms(tempos[f].first()) << ", " << runs << " runs), " << linhas[f].size()
                      << " slices" << Qt::endl;
            if (!mesmas)
                out() << nomeTipo << " chart: DIFFERENT SLICES" << Qt::endl;
        }
        out() << "same slices both ways: " << (iguais ? "yes" : "NO") << Qt::endl;
        // Exit code 0 only when all three chart types gave the same slices both ways, so a script
        // can treat a mismatch as a failure.
        return iguais ? 0 : 1;
    } catch (const TarvoError &e) {
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
}
