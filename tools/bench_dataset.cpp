// bench_dataset: how long the in-memory copy of a screen takes to open, how much memory
// it holds and how long its apply step takes.
//
// Two cases:
// - report: a million report-shaped rows (16 columns, 8 of them repeating names) made up
//   in memory by a stand-in database, so that the driver's own fetch is measured apart
//   from the dataset's share of an open;
// - firebird: the entry screen's query on one secretariat of a real database with a large
//   number of entries: open, filter, sort, and an apply step that writes edited rows.

#include "BenchSupport.h"
#include "DemoData.h"

#include "platform/ClientDataSet.h"
#include "platform/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>

namespace {

// Processor time of this thread: other work on the machine does not inflate it.
qint64 cpuNs()
{
    // Zero-initialised, so a failed clock_gettime leaves 0 rather than garbage.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are folded into one count. For example, 2 s and 500000000 ns give
    // 2500000000.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Converts kilobytes to megabytes with one decimal. For example, 1536 kB gives "1.5 MB".
QString mb(qint64 kb) { return QString::number(double(kb) / 1024.0, 'f', 1) + QStringLiteral(" MB"); }
// Rounds to whole milliseconds. For example, 1499999 ns gives "1 ms".
QString ms(qint64 nsecs) { return QString::number(double(nsecs) / 1e6, 'f', 0) + QStringLiteral(" ms"); }

// Rows shaped like an analytic report's: names that repeat thousands of times, codes,
// dates and amounts. Text arrives as the driver delivers it, a fresh string per value.
class ReportRowsDb : public Db
{
public:
    // The name pools are built once here, outside any timing. Each row then only picks an entry
    // and decodes it.
    explicit ReportRowsDb(int rows) : m_rows(rows)
    {
        // Makes n byte strings by putting 1..n into the pattern, so the pool's index i holds the
        // text numbered i + 1.
        auto pool = [](int n, const char *pattern) {
            std::vector<QByteArray> v;
            for (int i = 0; i < n; ++i)
                v.push_back(QString::fromUtf8(pattern).arg(i + 1).toUtf8());
            return v;
        };
        m_atividades = pool(300, "ATIVIDADE %1 - MANUTENÇÃO DOS SERVIÇOS DE SAÚDE");
        m_grupos = pool(40, "GRUPO DE ATIVIDADES %1");
        m_fornecedores = pool(500, "FORNECEDOR %1 COMÉRCIO E SERVIÇOS LTDA");
        m_recursos = pool(60, "RECURSO %1 - FUNDO MUNICIPAL");
        m_beneficiarios = pool(400, "BENEFICIÁRIO %1 DA SILVA SANTOS");
        m_setores = pool(25, "SECRETARIA MUNICIPAL %1");
        m_descricoes = pool(4000, "MATERIAL DE CONSUMO PARA O SETOR, LOTE %1");
        m_empenhos = pool(1000, "EMPENHO %1/2026");
    }

    // Ignores the SQL and the parameters. Every call delivers the same 16 columns and m_rows rows
    // in the same order.
    void query(const QString &, const SqlParams &, const ColumnsFn &onColumns,
               const RowFn &onRow) override
    {
        const auto col = [](const char *name, FieldType type, int size = 0) {
            ColumnInfo c;
            c.name = QLatin1String(name);
            c.type = type;
            c.size = size;
            return c;
        };
        // The column list fixes the order of the 16 values in v below. Index 12 is VALOR and index
        // 9 is OBS.
        onColumns({col("CDLANCAMENTO", FieldType::Integer), col("DATA", FieldType::Date),
                   col("ATIVIDADE", FieldType::String, 60), col("GRUPO", FieldType::String, 60),
                   col("FORNECEDOR", FieldType::String, 60), col("RECURSO", FieldType::String, 60),
                   col("BENEFICIARIO", FieldType::String, 60), col("SETOR", FieldType::String, 40),
                   col("DESCRICAO", FieldType::String, 60), col("OBS", FieldType::String, 50),
                   col("QUANT", FieldType::Integer), col("VALUNIT", FieldType::Money),
                   col("VALOR", FieldType::Money), col("DTPGTO", FieldType::Date),
                   col("CDATIVIDADE", FieldType::Integer), col("CDFORNECEDOR", FieldType::Integer)});
        // One array is reused for every row. onRow receives a pointer to it, so whatever a
        // receiver keeps must be copied before the next row overwrites it.
        QVariant v[16];
        // A fixed seed, so every call and every run produces the same rows.
        quint64 x = 42;
        const auto draw = [&x](size_t n) {
            // A 64-bit linear congruential step. The result uses the high bits (x >> 33) reduced
            // modulo n, which gives 0..n-1. n must not be 0.
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            return size_t((x >> 33) % n);
        };
        // Decodes a fresh QString on each call, so repeated names are separate strings, as a
        // driver would deliver them.
        const auto text = [&draw](const std::vector<QByteArray> &pool) {
            const QByteArray &b = pool[draw(pool.size())];
            return QString::fromUtf8(b.constData(), b.size());
        };
        // draw(365) gives 0..364 days, which keeps DATA inside 2026. The 0..399 days of DTPGTO can
        // reach into 2027.
        const QDate start(2026, 1, 1);
        for (int i = 0; i < m_rows; ++i) {
            const size_t ativ = draw(m_atividades.size());
            const size_t forn = draw(m_fornecedores.size());
            const qint64 quant = 1 + qint64(draw(20));
            // Unit price 100..2000099 cents, that is 1.00 to 20000.99.
            const qint64 unit = 100 + qint64(draw(2000000));
            v[0] = qlonglong(i + 1);
            v[1] = start.addDays(qint64(draw(365)));
            v[2] = QString::fromUtf8(m_atividades[ativ]);
            // The group follows the activity index modulo 40, so an activity always has the same
            // group. For example, index 45 gives group entry 5, the text numbered 6.
            v[3] = QString::fromUtf8(m_grupos[ativ % m_grupos.size()]);
            v[4] = QString::fromUtf8(m_fornecedores[forn]);
            v[5] = text(m_recursos);
            v[6] = text(m_beneficiarios);
            v[7] = text(m_setores);
            v[8] = text(m_descricoes);
            v[9] = text(m_empenhos);
            v[10] = qlonglong(quant);
            v[11] = QVariant::fromValue(Money::fromCents(unit));
            // VALOR is unit times quantity. For example, 150 cents times 3 gives 450 cents.
            v[12] = QVariant::fromValue(Money::fromCents(unit * quant));
            // Every seventh row, counted from row 0, has no payment date. Those rows skip a draw,
            // which shifts the sequence for later rows.
            v[13] = i % 7 == 0 ? QVariant() : QVariant(start.addDays(qint64(draw(400))));
            // Codes are the pool index plus one, matching the numbers inside the names in columns
            // 2 and 4.
            v[14] = qlonglong(ativ + 1);
            v[15] = qlonglong(forn + 1);
            onRow(v);
        }
    }
    // Writes and transactions do nothing here: the report case only reads, sorts and filters.
    int exec(const QString &, const SqlParams &) override { return 0; }
    QVector<ColumnInfo> tableColumns(const QString &) override { return {}; }
    void begin() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }

private:
    int m_rows;
    std::vector<QByteArray> m_atividades, m_grupos, m_fornecedores, m_recursos, m_beneficiarios,
        m_setores, m_descricoes, m_empenhos;
};

struct Times
{
    qint64 wall = 0, cpu = 0;
};

QString both(const Times &t) { return ms(t.wall) + QStringLiteral(" (cpu ") + ms(t.cpu) + QLatin1Char(')'); }

// Wall time and this thread's CPU time are taken around the same call. Wall time includes waiting;
// CPU time does not.
template <typename F>
Times timed(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu0 = cpuNs();
    f();
    return {timer.nsecsElapsed(), cpuNs() - cpu0};
}

// The driver's loop alone: every row fetched and dropped.
Times driverOnly(Db &db, const QString &sql, const SqlParams &params)
{
    qint64 rows = 0;
    return timed([&] {
        // Column information is ignored and each row only increments a counter. Nothing is kept,
        // so the time is the driver delivering rows and little else.
        db.query(sql, params, [](const QVector<ColumnInfo> &) {}, [&rows](const QVariant *) { ++rows; });
    });
}

void reportCase(int rows, bool readOnly)
{
    // The pools are built here, before any measurement starts.
    ReportRowsDb db(rows);
    // The driver loop is timed first and alone. Subtracting it from the open time below leaves the
    // dataset's own share.
    const Times driver = driverOnly(db, QString(), {});
    ClientDataSet ds;
    ds.setDb(&db);
    ds.setCommandText(QStringLiteral("SELECT * FROM RELATORIO"));
    // Must be set before open, since open is what loads the rows.
    ds.setReadOnly(readOnly);
    // Resident set is sampled on each side of open only. The difference is the growth the open
    // caused, not the dataset's exact size.
    const qint64 before = residentKb();
    const Times open = timed([&] { ds.open(); });
    const qint64 after = residentKb();
    const char *label = readOnly ? "report, read-only" : "report, editable";
    // Dataset's share is open minus the driver loop, for both wall and CPU time. It can come out
    // negative when the two runs vary.
    out() << label << ": " << ds.recordCount() << " rows x " << ds.fieldCount() << " fields; driver loop "
          << both(driver) << ", open " << both(open) << "; dataset's share " << ms(open.wall - driver.wall)
          << " (cpu " << ms(open.cpu - driver.cpu) << ", target < 1500 ms per million), resident set +"
          << mb(after - before) << " (target < 300 MB per million)" << Qt::endl;

    QElapsedTimer timer;
    timer.start();
    // A two-field sort: FORNECEDOR first, DATA within equal suppliers.
    ds.setIndexFieldNames(QStringLiteral("FORNECEDOR;DATA"));
    out() << "  sort FORNECEDOR;DATA: " << ms(timer.nsecsElapsed()) << Qt::endl;
    timer.restart();
    // Three conditions on text, money and date, as the search dialog combines them.
    ds.setFilter(QStringLiteral("( ATIVIDADE like 'ATIVIDADE 1%' ) and ( VALOR >=  500,00 ) "
                                "and ( DATA >= '01/06/2026' )"));
    // Once filtering is on, recordCount reports only the rows that pass all three conditions.
    ds.setFiltered(true);
    out() << "  filter on ATIVIDADE, VALOR and DATA: " << ds.recordCount() << " rows in " << ms(timer.nsecsElapsed())
          << Qt::endl;
    qint64 sum = 0;
    // The field index is looked up once, so the loop below reads by position.
    const int valor = ds.fieldIndex(QStringLiteral("VALOR"));
    timer.restart();
    // Adds VALOR in cents over the rows forEachRow visits, so the time covers reading and
    // unwrapping each Money value.
    ds.forEachRow([&](int p) { sum += ds.valueAt(p, valor).value<Money>().cents(); });
    out() << "  total of VALOR over the filtered rows: " << ms(timer.nsecsElapsed()) << Qt::endl;
}

// The apply step of a screen that edited n rows: one value changed in each.
void applyCase(ClientDataSet &ds, int n)
{
    // Clamped to the rows present. Asking for more than recordCount edits every row once.
    n = std::min(n, ds.recordCount());
    // A value taken from the clock, so the OBS text written differs from one run to the next on
    // the same database.
    const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        // Each row is made current, put in edit mode, changed and posted. That loop is timed apart
        // from the apply step below.
        ds.setRecNo(i);
        ds.edit();
        ds.setValue(QStringLiteral("OBS"), QStringLiteral("REVISTO %1 %2").arg(tag).arg(i));
        ds.post();
    }
    out() << "  edit " << n << " rows: " << ms(timer.nsecsElapsed()) << Qt::endl;
    ApplyResult r;
    // r is filled inside the timed call. The printout then reports how many rows were written and
    // how many were refused.
    const Times apply = timed([&] { r = ds.applyUpdates(); });
    out() << "  apply " << n << " updated rows: " << r.written << " written, " << r.refusals.size()
          << " refused in " << both(apply) << " (target < 2000 ms for 20000)" << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Entries to generate in the database."),
                                     QStringLiteral("n"), QStringLiteral("200000"));
    const QCommandLineOption reportOpt(QStringLiteral("report-rows"),
                                       QStringLiteral("Report-shaped rows made up in memory (0 skips)."),
                                       QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption applyOpt(QStringLiteral("apply-rows"),
                                      QStringLiteral("Rows edited and written by the apply step."),
                                      QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption readOnlyOpt(QStringLiteral("read-only"),
                                         QStringLiteral("Open the report rows read-only."));
    const QCommandLineOption noDbOpt(QStringLiteral("no-database"),
                                     QStringLiteral("Skip the case on a real database."));
    BenchDatabase banco(QStringLiteral("bench.fdb"));
    banco.addOptions(parser);
    parser.addOptions({rowsOpt, reportOpt, applyOpt, readOnlyOpt, noDbOpt});
    parser.process(app);
    const int rows = parser.value(rowsOpt).toInt();

    try {
        // The report case runs first and needs no database. A report-rows value of 0 or less, or a
        // non-number, skips it.
        if (const int reportRows = parser.value(reportOpt).toInt(); reportRows > 0)
            reportCase(reportRows, parser.isSet(readOnlyOpt));
    } catch (const TarvoError &e) {
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
    // With --no-database, the run ends after the report case with success.
    if (parser.isSet(noDbOpt))
        return 0;

    try {
        if (const QString erro = banco.prepare(parser); !erro.isEmpty()) {
            out() << erro << Qt::endl;
            return 1;
        }
        auto db = openFirebird(banco.location());
        QElapsedTimer timer;
        timer.start();
        // A new database gets the minimum rows and then the bulk entries. An existing one is used
        // as it stands, and --rows is ignored.
        if (banco.created()) {
            DemoData::seedMinimum(*db);
            DemoData::seedBulkEntries(*db, 1, rows, 42);
            out() << "seed:   " << rows << " LANCAMENTO rows in " << ms(timer.nsecsElapsed()) << Qt::endl;
        } else {
            out() << "database: " << banco.location().database << " (as written earlier)" << Qt::endl;
        }

        // The screen's query filters on secretariat 1, bound by name as CODSETOR.
        const QString sql = QStringLiteral("SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR");
        const SqlParams params{{QStringLiteral("CODSETOR"), 1}};
        // Each call builds a fresh dataset on the same query. The first call reads the rows once;
        // the second repeats the open after that and is the only one that edits and applies.
        const auto openOnce = [&](const char *label, bool apply) {
            // The driver loop is measured right before each open, so the share printed compares
            // two reads of the same rows.
            const Times driver = driverOnly(*db, sql, params);
            ClientDataSet ds;
            ds.setDb(db.get());
            ds.setCommandText(sql);
            ds.setParam(QStringLiteral("CODSETOR"), 1);
            const qint64 before = residentKb();
            const Times open = timed([&] { ds.open(); });
            const qint64 after = residentKb();
            out() << "open (" << label << "): " << ds.recordCount() << " rows, " << ds.fieldCount()
                  << " fields in " << both(open) << "; driver loop alone " << both(driver)
                  << ", dataset's share " << ms(open.wall - driver.wall) << " (cpu "
                  << ms(open.cpu - driver.cpu) << "), resident set +"
                  << mb(after - before) << " (" << mb(before) << " -> " << mb(after) << ")" << Qt::endl;

            // Filtering is switched on before the filters are set, so each setFilter below is
            // timed as a filter change on an active filter.
            ds.setFiltered(true);
            for (const QString &f : {QStringLiteral("( VALOR > 10000 )"), QStringLiteral("( EMPENHADO = 'S' )"),
                                     QStringLiteral("( VALOR > 10000 ) and ( EMPENHADO = 'S' )"),
                                     QStringLiteral("( DESCRICAO like 'MEDIC%' )")}) {
                timer.restart();
                ds.setFilter(f);
                out() << "  filter " << f << ": " << ds.recordCount() << " rows in "
                      << ms(timer.nsecsElapsed()) << Qt::endl;
            }
            timer.restart();
            // Turning the filter off is timed too, so its cost is visible apart from setting one.
            ds.setFiltered(false);
            out() << "  filter off: " << ds.recordCount() << " rows in " << ms(timer.nsecsElapsed())
                  << Qt::endl;

            timer.restart();
            ds.setIndexFieldNames(QStringLiteral("DATA"));
            out() << "  sort DATA: " << ms(timer.nsecsElapsed()) << Qt::endl;
            timer.restart();
            ds.setIndexFieldNames(QStringLiteral("DESCRICAO;VALOR"));
            out() << "  sort DESCRICAO;VALOR: " << ms(timer.nsecsElapsed()) << Qt::endl;
            timer.restart();
            // An empty field list returns the dataset to its unsorted order.
            ds.setIndexFieldNames(QString());
            out() << "  sort off: " << ms(timer.nsecsElapsed()) << Qt::endl;

            // Only the second open runs the apply step, so the first open's numbers are not
            // affected by edits.
            if (apply)
                applyCase(ds, parser.value(applyOpt).toInt());

            timer.restart();
            // Closing is timed, and resident set is printed after it, to show how much memory the
            // close gives back.
            ds.close();
            out() << "  close: " << ms(timer.nsecsElapsed()) << ", resident set " << mb(residentKb())
                  << Qt::endl;
        };

        // The first call must come before the second: only the second edits and writes rows.
        openOnce("first", false);
        openOnce("again", true);
    } catch (const TarvoError &e) {
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
