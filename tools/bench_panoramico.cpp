// bench_panoramico: the panoramic report screen on a large database. Seeds a million entries
// over five years in five secretariats (the largest holding 39% of them), then times, on
// the real screen, Buscar for one year and for five years of the largest secretariat, moving
// a dimension and filtering months, the entries behind a cell, the exports and the printout
// layout, and reports the process's memory. For comparison it also times the other way of
// loading the cube: every entry's codes fetched and summed in memory.

#include "BenchSupport.h"
#include "platform/DbDateEdit.h"
#include "platform/Errors.h"
#include "platform/pivot/PivotView.h"
#include "reports/URelPanoramico.h"
#include "reports/URelPanoramicoLancamentos.h"
#include "shell/Sessao.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <functional>

namespace {

// Milliseconds with one decimal. For example, 1234567 ns gives "1.2 ms".
QString ms(double nsecs) { return QString::number(nsecs / 1e6, 'f', 1) + QStringLiteral(" ms"); }

double cpuNs()
{
    timespec ts;
    // CLOCK_PROCESS_CPUTIME_ID sums all threads of the process, so the embedded server's threads
    // count too.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Resident and peak memory of this process, in MB.
QPair<double, double> memoria()
{
    // The first value is the current resident set. The second is VmHWM, Linux's peak resident set
    // since the process started. Both are converted from kB to MB.
    return {double(residentKb()) / 1024, double(statusKb("VmHWM:")) / 1024};
}

// Secretariat 2 gets the 120..509 band of the 0..999 draw in the entries block, which is 39% of
// the entries.
constexpr int kLargest = 2;

// Five secretariats and their master data (every twentieth activity without a group), then
// the entries, one statement per year: secretariat by share (12/39/25/17/7%), activity and
// supplier favouring the first ones, a beneficiary on a share of each secretariat's entries,
// one value in a hundred zero or negative (never counted).
void seed(Db &db, int rows)
{
    // The master rows are committed in one transaction before any entry is written, so the entries
    // can refer to them.
    DbTransaction tx(db);
    db.exec(QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE S INTEGER = 1;
  DECLARE I INTEGER;
  DECLARE NA INTEGER; DECLARE NF INTEGER; DECLARE NR INTEGER; DECLARE NB INTEGER; DECLARE NG INTEGER;
BEGIN
  WHILE (S <= 5) DO
  BEGIN
    NA = CASE S WHEN 1 THEN 48 WHEN 2 THEN 80 WHEN 3 THEN 64 WHEN 4 THEN 56 ELSE 40 END;
    NF = CASE S WHEN 1 THEN 180 WHEN 2 THEN 400 WHEN 3 THEN 300 WHEN 4 THEN 250 ELSE 110 END;
    NR = CASE S WHEN 1 THEN 12 WHEN 2 THEN 20 WHEN 3 THEN 16 WHEN 4 THEN 14 ELSE 10 END;
    NB = CASE S WHEN 1 THEN 200 WHEN 2 THEN 1000 WHEN 3 THEN 600 WHEN 4 THEN 250 ELSE 900 END;
    NG = CASE S WHEN 1 THEN 12 WHEN 2 THEN 20 WHEN 3 THEN 16 WHEN 4 THEN 14 ELSE 10 END;
    INSERT INTO SETOR (CDSETOR, NOME) VALUES (:S, 'SECRETARIA MUNICIPAL ' || :S);
    I = 1;
    WHILE (I <= NG) DO BEGIN
      INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES ((:S - 1) * 30 + :I, :S, 'GRUPO DE ATIVIDADES ' || :I || ' DA SECRETARIA ' || :S);
      I = I + 1; END
    I = 1;
    WHILE (I <= NA) DO BEGIN
      INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO, MARCAR)
        VALUES ((:S - 1) * 100 + :I, 'ATIVIDADE ' || :I || ' DA SECRETARIA ' || :S, :S,
                CASE WHEN MOD(:I, 20) = 0 THEN NULL ELSE (:S - 1) * 30 + 1 + MOD(:I, :NG) END, 'N');
      I = I + 1; END
    I = 1;
    WHILE (I <= NF) DO BEGIN
      INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR)
        VALUES ((:S - 1) * 500 + :I, 'FORNECEDOR DE MATERIAIS E SERVICOS ' || :I || ' LTDA', :S);
      I = I + 1; END
    I = 1;
    WHILE (I <= NR) DO BEGIN
      INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES ((:S - 1) * 30 + :I, :S, 'RECURSO VINCULADO ' || :I);
      I = I + 1; END
    I = 1;
    WHILE (I <= NB) DO BEGIN
      INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES ((:S - 1) * 1000 + :I, 'BENEFICIARIO NUMERO ' || :I, :S);
      I = I + 1; END
    S = S + 1;
  END
END)"));
    tx.commit();
    // Integer division drops the remainder. For example, 1000003 rows give 200000 per year,
    // 1000000 in all.
    const int porAno = rows / 5;
    for (int ano = 0; ano < 5; ++ano) {
        // One transaction per year, so each year's entries are committed before the next year
        // starts.
        DbTransaction t(db);
        // Each year's random sequence starts from a different seed (20200101 + year * 7919). Keys
        // continue from year*porAno + 1. Activity and supplier use draw * draw / N: with NA=80,
        // draws 0..39 land on indices 0..19, so half the entries go to the first quarter. Days run
        // 0..364 from 1 January, so in 2020 and 2024 no entry is dated 31 December. One value in a
        // hundred is negative and one zero. DTSALDO is the first day of the entry's month.
        db.exec(QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE X BIGINT = %3;
  DECLARE S INTEGER; DECLARE P INTEGER;
  DECLARE NA INTEGER; DECLARE NF INTEGER; DECLARE NR INTEGER; DECLARE NB INTEGER; DECLARE PB INTEGER;
  DECLARE A INTEGER; DECLARE F INTEGER; DECLARE R INTEGER; DECLARE B INTEGER;
  DECLARE D DATE; DECLARE V NUMERIC(15,2);
BEGIN
  WHILE (I < %1) DO
  BEGIN
    X = MOD(X * 1103515245 + 12345, 2147483648);
    P = MOD(X / 65536, 1000);
    S = CASE WHEN P < 120 THEN 1 WHEN P < 510 THEN 2 WHEN P < 760 THEN 3 WHEN P < 930 THEN 4 ELSE 5 END;
    NA = CASE S WHEN 1 THEN 48 WHEN 2 THEN 80 WHEN 3 THEN 64 WHEN 4 THEN 56 ELSE 40 END;
    NF = CASE S WHEN 1 THEN 180 WHEN 2 THEN 400 WHEN 3 THEN 300 WHEN 4 THEN 250 ELSE 110 END;
    NR = CASE S WHEN 1 THEN 12 WHEN 2 THEN 20 WHEN 3 THEN 16 WHEN 4 THEN 14 ELSE 10 END;
    NB = CASE S WHEN 1 THEN 200 WHEN 2 THEN 1000 WHEN 3 THEN 600 WHEN 4 THEN 250 ELSE 900 END;
    PB = CASE S WHEN 1 THEN 5 WHEN 2 THEN 45 WHEN 3 THEN 15 WHEN 4 THEN 5 ELSE 85 END;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    A = MOD(X / 65536, NA);
    A = (S - 1) * 100 + 1 + A * A / NA;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    F = MOD(X / 65536, NF);
    F = (S - 1) * 500 + 1 + F * F / NF;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R = (S - 1) * 30 + 1 + MOD(X / 65536, NR);
    X = MOD(X * 1103515245 + 12345, 2147483648);
    B = CASE WHEN MOD(X / 65536, 100) < PB THEN (S - 1) * 1000 + 1 + MOD(X / 1024, NB) ELSE NULL END;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    D = DATEADD(MOD(X / 65536, 365) DAY TO DATE '%2-01-01');
    X = MOD(X * 1103515245 + 12345, 2147483648);
    V = (1 + MOD(X / 65536, 500000)) * 0.01;
    IF (MOD(X / 1024, 100) = 0) THEN V = -V;
    IF (MOD(X / 1024, 100) = 1) THEN V = 0;
    INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDBENEFICIARIO, CDSETOR,
      DESCRICAO, DATA, VALOR, QUANT, EMPENHADO, DTSALDO, VALUNIT, MONTAR)
    VALUES (%4 + :I + 1, :A, :F, :R, :B, :S, 'MATERIAL PARA A ATIVIDADE ' || :A, :D, :V, 1, 'N',
      :D - EXTRACT(DAY FROM :D) + 1, :V, 'N');
    I = I + 1;
  END
END)")
                    .arg(porAno)
                    .arg(2020 + ano)
                    .arg(20200101 + ano * 7919)
                    .arg(ano * porAno));
        // Commits the year and prints a progress line, since each year is a long statement.
        t.commit();
        out() << "  year " << 2020 + ano << " seeded" << Qt::endl;
    }
    DbTransaction s(db);
    // SET STATISTICS INDEX makes Firebird recompute each index's selectivity after the bulk load,
    // before any query is timed.
    for (const char *ix : {"IX_LANCAMENTO_SETOR_DATA", "IX_LANCAMENTO_ATIV_DATA", "IX_LANCAMENTO_SALDO",
                           "IX_LANCAMENTO_AUTORIZACAO", "PK_LANCAMENTO"})
        db.exec(QStringLiteral("SET STATISTICS INDEX %1").arg(QString::fromLatin1(ix)));
    s.commit();
}

// The other way: every entry's six dimension codes fetched, and summed per codes and month
// in memory before the cube sees them.
qint64 cuboPorLancamento(Db &db, QDate inicio, QDate fim, PivotCube &cube)
{
    // The cube is cleared first, so repeated runs under mede replace the facts instead of adding
    // to them.
    cube.clearFacts();
    struct Chave
    {
        // m is year*12 + month. For example, March 2024 gives 24291.
        int a, r, f, b, m;
        bool operator==(const Chave &) const = default;
    };
    struct Soma
    {
        qint64 centavos = 0, n = 0;
    };
    // Maps a packed key to its slot, which is the same position in chaves and somas.
    QHash<quint64, int> indice;
    QVector<Chave> chaves;
    QVector<Soma> somas;
    // The filter matches the screen-style reading below, keeping only positive values of the
    // largest secretariat in the range. ORDER BY DATA makes new keys appear in date order.
    db.query(QStringLiteral("SELECT CDATIVIDADE, CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, DATA, "
                            "CAST(VALOR * 100 AS BIGINT) FROM LANCAMENTO WHERE CDSETOR = :S AND VALOR > 0 "
                            "AND DATA >= :I AND DATA <= :F ORDER BY DATA"),
             {{QStringLiteral("S"), kLargest}, {QStringLiteral("I"), inicio}, {QStringLiteral("F"), fim}},
             [](const QVector<ColumnInfo> &) {},
             [&](const QVariant *v) {
                 const QDate d = v[4].toDate();
                 // A missing beneficiary becomes -1, so it packs as 0 and becomes an empty member
                 // below.
                 const Chave k{v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].isNull() ? -1 : v[3].toInt(),
                               d.year() * 12 + d.month()};
                 // Bit fields: m uses bits 0..14 (24300 < 32768), b+1 bits 15..27 (under 8192), f
                 // bits 28..39 (under 4096), r bits 40..47 (under 256) and a from bit 48. The
                 // seeded codes stay under these limits: at most 4901, 2110, 130 and 440. Distinct
                 // keys therefore give distinct packed values here.
                 const quint64 h = (quint64(k.a) << 48) | (quint64(k.r) << 40) | (quint64(k.f) << 28)
                                   | (quint64(k.b + 1) << 15) | quint64(k.m);
                 auto it = indice.find(h);
                 if (it == indice.end()) {
                     // A new key gets the next slot, and a zeroed sum is appended alongside it so
                     // the slot index matches in both vectors.
                     it = indice.insert(h, int(chaves.size()));
                     chaves.append(k);
                     somas.append(Soma());
                 }
                 somas[*it].centavos += v[5].toLongLong();
                 ++somas[*it].n;
             });
    // Each fact is added with member ids in dimension order: activity, resource, supplier, month,
    // beneficiary, and an empty sixth. Members are raw codes as text, with no names looked up.
    int ids[6];
    for (int i = 0; i < chaves.size(); ++i) {
        const Chave &k = chaves[i];
        ids[0] = cube.internMember(0, QString::number(k.a));
        ids[1] = cube.internMember(1, QString::number(k.r));
        ids[2] = cube.internMember(2, QString::number(k.f));
        ids[3] = cube.internMember(3, QString::number(k.m));
        ids[4] = cube.internMember(4, k.b < 0 ? QString() : QString::number(k.b));
        ids[5] = cube.internMember(5, QString());
        cube.addFactIds(ids, somas[i].centavos, somas[i].n);
    }
    // One fact per distinct codes-and-month key, which is what the comparison prints.
    return chaves.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is set, so the real screen can be built and shown
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Entries to generate."),
                                     QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs of each step (median)."),
                                     QStringLiteral("n"), QStringLiteral("5"));
    BenchDatabase banco(QStringLiteral("bench.fdb"));
    banco.addOptions(parser);
    parser.addOptions({rowsOpt, runsOpt});
    parser.process(app);
    const int rows = parser.value(rowsOpt).toInt();
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    try {
        if (const QString erro = banco.prepare(parser); !erro.isEmpty()) {
            out() << erro << Qt::endl;
            return 1;
        }
        auto db = openFirebird(banco.location());
        QElapsedTimer timer;
        if (banco.created()) {
            timer.start();
            seed(*db, rows);
            out() << "seed: " << rows << " entries in " << ms(double(timer.nsecsElapsed())) << Qt::endl;
        }
        const qint64 total = db->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toLongLong();
        const qint64 doMaior = db->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE CDSETOR = %1")
                                              .arg(kLargest))
                                   .toLongLong();
        out() << "entries: " << total << ", of the largest secretariat: " << doMaior << Qt::endl;
        const auto [rss0, pico0] = memoria();
        out() << "memory before the screen: " << rss0 << " MB" << Qt::endl;

        // The session globals are set before the screen is built, pointing at the largest
        // secretariat.
        gCodSetor = kLargest;
        gNomeSetor = QStringLiteral("SECRETARIA MUNICIPAL 2");
        // Constructed and shown at a fixed size, with events processed, so later timings do not
        // include the first layout.
        TFrmRelPanoramico tela(TipoPanoramico::Geral, db.get());
        tela.resize(1366, 768);
        tela.show();
        QCoreApplication::processEvents();
        PivotView *pivot = tela.pivot();
        PivotCube &cube = pivot->cube();

        // Wall time and the process's CPU time (the embedded server runs inside it): on a busy
        // machine the CPU time tells what the step costs.
        auto mede = [&](const std::function<void()> &fn) {
            QVector<double> wall, cpu;
            for (int i = 0; i < runs; ++i) {
                const double c0 = cpuNs();
                timer.restart();
                fn();
                wall.append(double(timer.nsecsElapsed()));
                cpu.append(cpuNs() - c0);
            }
            return QStringLiteral("median %1 (CPU %2, first %3)")
                .arg(ms(median(wall)), ms(median(cpu)), ms(wall.first()));
        };
        // Sets both date editors and then clicks Buscar under mede, so each run reloads the same
        // range.
        auto buscar = [&](QDate inicio, QDate fim) {
            tela.edit_inicial()->setDate(inicio);
            tela.edit_final()->setDate(fim);
            return mede([&] { tela.bt_buscarClick(); });
        };
        const QDate fim(2024, 12, 31);
        // One year first, then five: the cube's counts printed after each call describe the last
        // Buscar only.
        const QString umAno = buscar(QDate(2024, 1, 1), fim);
        // weight at the grand-total cell is the number of entries the cube summed.
        out() << "Buscar, one year: " << umAno << ", " << cube.factCount() << " facts for "
              << cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).weight << " entries" << Qt::endl;
        const QString cinco = buscar(QDate(2020, 1, 1), fim);
        out() << "Buscar, five years: " << cinco << ", " << cube.factCount() << " facts for "
              << cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).weight << " entries" << Qt::endl;
        // Lays out the five-year view again without reading the database, which separates the
        // view's cost from Buscar's.
        out() << "  the view laid out again alone: " << mede([&] { pivot->refresh(); }) << Qt::endl;
        // Where the time goes: the reading alone, in a few forms.
        const SqlParams p{{QStringLiteral("S"), kLargest}, {QStringLiteral("I"), QDate(2020, 1, 1)},
                          {QStringLiteral("F"), fim}};
        // The same condition is put into %1 of every reading below, so they differ only in shape.
        const QString filtro = QStringLiteral("CDSETOR = :S AND VALOR > 0 AND DATA >= :I AND DATA <= :F");
        // MES is year*12 + month - 1. For example, March 2024 gives 24290. ORDER BY 8 sorts the
        // groups by their earliest date.
        const std::pair<const char *, QString> leituras[] = {
            {"grouped per codes and month, by first date",
             QStringLiteral("SELECT CDATIVIDADE, CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, MES, "
                            "CAST(SUM(VALOR) * 100 AS BIGINT), COUNT(*), MIN(DATA) FROM (SELECT CDATIVIDADE, "
                            "CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, EXTRACT(YEAR FROM DATA) * 12 + "
                            "EXTRACT(MONTH FROM DATA) - 1 AS MES, VALOR, DATA FROM LANCAMENTO WHERE %1) F "
                            "GROUP BY 1, 2, 3, 4, 5 ORDER BY 8")},
            {"grouped per codes and month, unsorted",
             QStringLiteral("SELECT CDATIVIDADE, CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, MES, "
                            "CAST(SUM(VALOR) * 100 AS BIGINT), COUNT(*), MIN(DATA) FROM (SELECT CDATIVIDADE, "
                            "CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, EXTRACT(YEAR FROM DATA) * 12 + "
                            "EXTRACT(MONTH FROM DATA) - 1 AS MES, VALOR, DATA FROM LANCAMENTO WHERE %1) F "
                            "GROUP BY 1, 2, 3, 4, 5")},
            {"every entry's codes, date and value, by date",
             QStringLiteral("SELECT CDATIVIDADE, CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, DATA, "
                            "CAST(VALOR * 100 AS BIGINT) FROM LANCAMENTO WHERE %1 ORDER BY DATA")},
            {"every entry's codes, date and value, unsorted",
             QStringLiteral("SELECT CDATIVIDADE, CDRECURSO, CDFORNECEDOR, CDBENEFICIARIO, DATA, "
                            "CAST(VALOR * 100 AS BIGINT) FROM LANCAMENTO WHERE %1")},
            {"activity and month grouped",
             QStringLiteral("SELECT CDATIVIDADE, EXTRACT(YEAR FROM DATA), EXTRACT(MONTH FROM DATA), SUM(VALOR), "
                            "COUNT(*) FROM LANCAMENTO WHERE %1 GROUP BY 1, 2, 3")},
        };
        // Each reading only counts rows, so the time is the query and its fetch alone.
        for (const auto &[nome, sql] : leituras) {
            qint64 linhas = 0;
            const QString t = mede([&] {
                linhas = 0;
                db->query(sql.arg(filtro), p, [](const QVector<ColumnInfo> &) {}, [&](const QVariant *) { ++linhas; });
            });
            out() << "  reading alone, " << nome << ": " << t << ", " << linhas << " rows" << Qt::endl;
        }

        {
            // A separate cube with the screen's dimensions, so the comparison fills the same shape
            // and leaves the screen's cube untouched.
            PivotCube outro;
            for (int d = 0; d < cube.dimensionCount(); ++d)
                outro.addDimension(cube.dimension(d));
            qint64 fatos = 0;
            const QString t = mede([&] { fatos = cuboPorLancamento(*db, QDate(2020, 1, 1), fim, outro); });
            out() << "  for comparison, every entry fetched and summed in memory (five years, no names, no "
                     "view): "
                  << t << ", " << fatos << " facts" << Qt::endl;
        }

        // Moving a dimension and filtering members over the five years, grid laid out again.
        const int fornecedor = cube.dimensionIndex(QStringLiteral("fornecedor"));
        const int mes = cube.dimensionIndex(QStringLiteral("Mes"));
        out() << "supplier into the rows under the activity: "
              << mede([&] {
                     // Moved there and back in each run, so every run starts from the same layout.
                     pivot->moveDimension(fornecedor, PivotArea::Rows);
                     pivot->moveDimension(fornecedor, PivotArea::Spare);
                 })
              << " (there and back)" << Qt::endl;
        out() << "two months filtered out: "
              << mede([&] {
                     // Excludes two months and clears the filter in each run, leaving the view as
                     // it was for the next run.
                     pivot->setExcludedMembers(mes, {QStringLiteral("Janeiro 2024"), QStringLiteral("Fevereiro 2024")});
                     pivot->clearFilter(mes);
                 })
              << " (and dropped)" << Qt::endl;
        // The cube alone, without the grid.
        out() << "  the cube alone, supplier there and back: "
              << mede([&] {
                     // Reads the row lines after each move, so the timing covers producing them
                     // without the grid.
                     cube.moveDimension(fornecedor, PivotArea::Rows);
                     (void)cube.rowLines();
                     cube.moveDimension(fornecedor, PivotArea::Spare);
                     (void)cube.rowLines();
                 })
              << Qt::endl;
        // Leaves the view nested and filtered for the memory reading and for the cell, export and
        // printout steps that follow.
        pivot->moveDimension(fornecedor, PivotArea::Rows);
        pivot->setExcludedMembers(mes, {QStringLiteral("Janeiro 2024"), QStringLiteral("Fevereiro 2024")});
        QCoreApplication::processEvents();
        const auto [rss1, pico1] = memoria();
        out() << "memory with the five-year view, suppliers nested: " << rss1 << " MB resident, peak " << pico1
              << " MB (screen and cube: about " << rss1 - rss0 << " MB)" << Qt::endl;

        // The entries behind a cell and behind a whole row.
        QVector<double> celula, linha;
        int n = 0, nCelula = 0;
        // The hook records how many entries each opened detail screen holds. n is overwritten on
        // every activation.
        TFrmRelPanoramicoLancamentos::setRunHook(
            [&n](TFrmRelPanoramicoLancamentos &d) { n = int(d.lancamentos().size()); });
        for (int i = 0; i < runs; ++i) {
            timer.restart();
            // Cell (0, 0) is the first row's first column.
            emit pivot->cellActivated(cube.cellRef(0, 0));
            celula.append(double(timer.nsecsElapsed()));
        }
        // Saved before the row-total runs overwrite n.
        nCelula = n;
        for (int i = 0; i < runs; ++i) {
            timer.restart();
            // The column total line of row 0 covers that row's entries in every column.
            emit pivot->cellActivated(cube.cellRef(0, cube.columnTotalLine()));
            linha.append(double(timer.nsecsElapsed()));
        }
        out() << "entries of one cell: median " << ms(median(celula)) << " (" << nCelula << " entries)" << Qt::endl;
        out() << "entries of a row's total: median " << ms(median(linha)) << " (" << n << " entries)" << Qt::endl;
        // The hook is cleared so later activations are not counted.
        TFrmRelPanoramicoLancamentos::setRunHook({});

        const PivotTable tabela = pivot->table();
        out() << "view: " << tabela.rowCount() << " rows x " << tabela.columnCount() << " columns" << Qt::endl;
        QTemporaryDir saida;
        // The save hook returns a path in the temporary folder instead of asking, and the open
        // hook does nothing. Both exports therefore run unattended, and their files can be
        // measured from the folder.
        TFrmRelPanoramico::setSalvarHook(
            [&](const QString &, const QString &) { return saida.filePath(QStringLiteral("panoramico.xlsx")); });
        TFrmRelPanoramico::setAbrirHook([](const QUrl &) {});
        TFrmRelPanoramico::setPastaPrograma(saida.path());
        timer.restart();
        // The spreadsheet's size is read from the path the save hook returned, in KB.
        tela.SpeedButton1Click();
        out() << "spreadsheet: " << ms(double(timer.nsecsElapsed())) << ", "
              << QFileInfo(saida.filePath(QStringLiteral("panoramico.xlsx"))).size() / 1024 << " KB" << Qt::endl;
        timer.restart();
        // The HTML export's size is read as PivotGridExport.html in the program folder, which
        // points at the same temporary folder.
        tela.SpeedButton2Click();
        out() << "HTML page: " << ms(double(timer.nsecsElapsed())) << ", "
              << QFileInfo(saida.filePath(QStringLiteral("PivotGridExport.html"))).size() / 1024 << " KB" << Qt::endl;
        // The printout is laid out twice, once without and once with fitting to the width.
        for (const ReportShape forma : {ReportShape{true, false}, ReportShape{true, true}}) {
            timer.restart();
            const ReportDocument doc = tela.impressao(forma);
            out() << "printout laid out (landscape" << (forma.fitToWidth ? ", fitted" : "") << "): "
                  << ms(double(timer.nsecsElapsed())) << ", " << doc.pageCount() << " pages" << Qt::endl;
        }
        const auto [rss2, pico2] = memoria();
        out() << "memory at the end: " << rss2 << " MB resident, peak " << pico2 << " MB" << Qt::endl;
        // What the allocator keeps for reuse is not the screen's: hand it back and look again.
        malloc_trim(0);
        out() << "  after the allocator hands back freed memory: " << memoria().first << " MB resident"
              << Qt::endl;
        // The screen is closed before main returns, while the database it uses is still open.
        tela.close();
        return 0;
    } catch (const TarvoError &e) {
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
}
