// bench_scale: the program's everyday operations on a database of a large municipality
// (a million entries over five years), each measured several times and reported as a
// median and a 99th percentile against its target. The database is built once and kept.
//
// A measurement is a function taking the Bench (connection, run count, the largest
// secretariat and the year to list) registered under a name with REGISTER_MEASUREMENT;
// it reports with Bench::report. Run only some with --only name1,name2.

#include "BenchSupport.h"
#include "ScaleData.h"

#include "movements/LimiteAtividade.h"
#include "movements/UImpLancamento.h"
#include "platform/ClientDataSet.h"
#include "platform/DbCreate.h"
#include "platform/Errors.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "platform/DbDateEdit.h"
#include "platform/pivot/PivotView.h"
#include "reports/SaldoFornecedor.h"
#include "reports/URelPanoramico.h"
#include "shell/Sessao.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ibase.h>
#include <list>
#include <malloc.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Gives freed heap back to the system, so that each run's growth starts from the same floor.
qint64 settledResidentKb()
{
    // The growth figures subtract this reading from a later one that is not trimmed, so memory the
    // run still holds counts toward its growth.
    malloc_trim(0);
    return residentKb();
}

// Nanoseconds as fractional milliseconds: 2,500,000 ns gives 2.5.
double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// CPU time of this thread. The embedded engine works in the caller's thread, so on a busy
// machine this is close to what the wall time would be on an idle one (waits for the
// disk excluded).
double threadCpuMs()
{
    // Only differences between two readings are used, so where the clock starts does not matter.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds are joined into milliseconds: 1 s and 250,000,000 ns give 1250.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Fixed-point text: fixed(3.14159, 2) gives "3.14".
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// The screens' queries, as the entry screen and the limit check send them (the plans and the
// client-library measurement use them).
const QString kEntryList = QStringLiteral(
    "SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA ORDER BY DATA");
// The month's spending of one activity in one secretariat, leaving out the entry whose code is
// PCdLanc. The prepared-statement measurement passes 0 for that code.
const QString kMonthSpending = QStringLiteral(
    "SELECT SUM(VALOR) AS GASTO FROM LANCAMENTO WHERE DATA >= :PdataINI AND DATA <= :PdataFIM "
    "AND CDATIVIDADE = :Patividade AND CDLANCAMENTO <> :PCdLanc AND CDSETOR = :CODSETOR");
// WITH LOCK takes a lock on the activity's row for the rest of the transaction, so the lock
// figures include that write lock.
const QString kActivityLimit =
    QStringLiteral("SELECT GASTOTOT FROM ATIVIDADE WHERE CDATIVIDADE = :A WITH LOCK");
// Used here only to show its plan. The saves reach the same procedure through Db::procedureCode.
const QString kNextEntryCode = QStringLiteral("SELECT CODIGO FROM INCREMENTA_CD_LANCAMENTO");
const QString kInsertEntry = QStringLiteral(
    "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDUSUARIO, "
    "DESCRICAO, DATA, VALOR, DTPGTO, OBS, CDBENEFICIARIO, CDSETOR, QUANT, EMPENHADO, DTSALDO, "
    "VALUNIT, CDAUTORIZACAO, MONTAR) VALUES (:CDLANCAMENTO, :CDATIVIDADE, :CDFORNECEDOR, "
    ":CDRECURSO, :CDUSUARIO, :DESCRICAO, :DATA, :VALOR, :DTPGTO, :OBS, :CDBENEFICIARIO, "
    ":CDSETOR, :QUANT, :EMPENHADO, :DTSALDO, :VALUNIT, :CDAUTORIZACAO, :MONTAR)");

// The table name is pasted into the text. For example, masterList("RECURSO") reads RECURSO rows of
// one secretariat, ordered by NOME.
QString masterList(const QString &table)
{
    return QStringLiteral("SELECT * FROM %1 WHERE CDSETOR = :CODSETOR ORDER BY NOME").arg(table);
}
// Unlike the master lists, it has no secretariat parameter, so it returns every user.
const QString kUserList = QStringLiteral("SELECT * FROM USUARIO");

// Which figure a target is held against.
enum class TargetOn
{
    Median,
    P99
};

// Handed to every measurement. It holds the shared connection, the location for opening separate
// ones, the settings main fills in, and the missed count that main prints at the end.
struct Bench
{
    // A reference, so the connection must outlive the Bench; main keeps both in the same scope.
    Db &db;
    DbLocation location;
    int runs = 5;
    // How many limit checks a measurement makes; the save measurements derive their counts from
    // it.
    int calls = 1000;
    int setor = 0;   // the largest secretariat
    QDate yearStart; // the list's start date: the first day of the last year
    int missed = 0;  // figures beyond their target

    // One line: "name what: median X unit, p99 Y unit, first Z unit (n=N) target: ok".
    // A target below zero means none.
    void report(const QString &name, const QString &what, std::vector<double> values,
                const QString &unit, double target = -1, TargetOn on = TargetOn::Median)
    {
        // An empty series prints nothing and never counts as missed.
        if (values.empty()) return;
        // Taken before the sort, so it is the first value in time, usually the coldest run.
        const double first = values.front();
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        // With 5 sorted values, the median is the third. With 4 values {1, 2, 3, 10}, it is (2 +
        // 3) / 2 = 2.5.
        const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        // Nearest rank: with fewer than a hundred values it is the largest.
        const double p99 = values[size_t(std::ceil(0.99 * double(n))) - 1];
        // Decimals follow the median's size: 3.456 prints "3.46", 45.6 prints "45.6", 450 prints
        // "450". The p99 and first values use the same count of decimals.
        const int decimals = median < 10 ? 2 : (median < 100 ? 1 : 0);
        // The arg call with several strings fills the lowest placeholders in order (name %1, what
        // %2, median %3, p99 %4, first %5, unit %6), so the unit lands in all three %6 places. The
        // following arg(n) fills %7.
        QString line = QStringLiteral("%1 %2: median %3 %6, p99 %4 %6, first %5 %6 (n=%7)")
                           .arg(name, what, fixed(median, decimals), fixed(p99, decimals),
                                fixed(first, decimals), unit)
                           .arg(n);
        // The default of -1 means no target, so nothing is appended and missed is left alone.
        if (target >= 0) {
            const double held = on == TargetOn::Median ? median : p99;
            // A value exactly at the target passes.
            const bool ok = held <= target;
            if (!ok) ++missed;
            line +=
                QStringLiteral("; target %1 <= %2 %3: %4")
                    .arg(on == TargetOn::Median ? QStringLiteral("median") : QStringLiteral("p99"))
                    .arg(target)
                    .arg(unit, ok ? QStringLiteral("ok") : QStringLiteral("MISSED"));
        }
        out() << line << Qt::endl;
    }

    // Notes carry context such as row counts and plans. They never affect the missed count.
    void note(const QString &name, const QString &text)
    {
        out() << name << " " << text << Qt::endl;
    }
};

using MeasureFn = void (*)(Bench &);
// The name is matched against --only and printed in --list and before a run; the what text is
// printed beside it.
struct Measurement
{
    const char *name;
    const char *what;
    MeasureFn run;
};

// A function-local static is built on its first use. Every Registration can therefore append
// safely, and the list keeps the order of the definitions in this file, which is the order main
// runs them in.
std::vector<Measurement> &registry()
{
    static std::vector<Measurement> r;
    return r;
}

// Its constructor runs during static initialisation, before main, so every measurement is
// registered before the options are checked.
struct Registration
{
    Registration(const char *name, const char *what, MeasureFn fn)
    {
        registry().push_back({name, what, fn});
    }
};

// For example, REGISTER_MEASUREMENT(panoramic, ...) defines a const Registration named
// panoramicRegistration.
#define REGISTER_MEASUREMENT(fn, name, what) const Registration fn##Registration(name, what, fn)

// ------------------------------------------------------------------ the client library

// A connection of its own through the client library, for what the Qt driver cannot do:
// it gives no plans, and a statement it prepared cannot outlive the transaction it was
// prepared in (it keeps that transaction's handle).
class FbConnection
{
public:
    // The attach parameters are a version byte followed by tag, length and value triples. Each
    // value's length travels in a single byte.
    explicit FbConnection(const DbLocation &loc)
    {
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        const auto add = [&dpb](char tag, const QByteArray &value) {
            dpb.append(tag);
            dpb.append(char(value.size()));
            dpb.append(value);
        };
        add(char(isc_dpb_user_name), loc.user.toUtf8());
        add(char(isc_dpb_password), loc.password.toUtf8());
        // Texts arrive as the Qt driver gets them.
        add(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
        // The path is passed in the local 8-bit file-name encoding the system expects.
        const QByteArray path = QFile::encodeName(loc.database);
        // On failure, fail throws a DbError carrying the database path as context, so no
        // half-built connection survives.
        if (isc_attach_database(m_status, 0, path.constData(), &m_db, short(dpb.size()),
                                dpb.constData()))
            fail(loc.database);
    }
    // Detaches only a handle that was set. A constructor that threw never reaches this destructor.
    ~FbConnection()
    {
        if (m_db) isc_detach_database(m_status, &m_db);
    }
    // Copying is forbidden because two copies would detach the same handle.
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    // Starts a transaction on this one database with no parameter block, so the library's default
    // transaction settings apply.
    isc_tr_handle begin()
    {
        isc_tr_handle tr = 0;
        if (isc_start_transaction(m_status, &tr, 1, &m_db, 0, nullptr))
            fail(QStringLiteral("start transaction"));
        return tr;
    }
    // The handle is taken by reference because the commit ends it. Callers reuse the variable for
    // the next begin.
    void commit(isc_tr_handle &tr)
    {
        if (isc_commit_transaction(m_status, &tr)) fail(QStringLiteral("commit"));
    }

    // The info reply starts with the item byte, then a two-byte little-endian length, then the
    // value of that length. The flag is on when that value is non-zero.
    bool forcedWrites()
    {
        char item = isc_info_forced_writes;
        char buffer[32] = {};
        if (isc_database_info(m_status, &m_db, 1, &item, sizeof buffer, buffer))
            fail(QStringLiteral("database info"));
        const short length = short(isc_vax_integer(buffer + 1, 2));
        return buffer[0] == isc_info_forced_writes && isc_vax_integer(buffer + 3, length) != 0;
    }

    // The plan the engine chooses for sql (":NAME" parameters allowed).
    QString plan(const QString &sql)
    {
        // The statement is prepared just to ask for its plan, and it is dropped when this method
        // returns.
        Statement st(*this, sql);
        char item = isc_info_sql_get_plan;
        char buffer[8192] = {};
        if (isc_dsql_sql_info(m_status, &st.m_stmt, 1, &item, sizeof buffer, buffer)) fail(sql);
        // A reply that does not start with the plan item, such as an empty one, gives "(no plan)".
        if (buffer[0] != isc_info_sql_get_plan) return QStringLiteral("(no plan)");
        const int length = int(isc_vax_integer(buffer + 1, 2));
        // simplified folds the engine's multi-line plan into one line with single spaces.
        return QString::fromUtf8(buffer + 3, length).simplified();
    }

    // The same in the engine's tree form (Select Expression -> ...), one line per node.
    QString explainedPlan(const QString &sql)
    {
        Statement st(*this, sql);
        char item = isc_info_sql_explain_plan;
        // A larger heap buffer than plan's, because the tree form is longer.
        std::vector<char> buffer(32768);
        if (isc_dsql_sql_info(m_status, &st.m_stmt, 1, &item, short(buffer.size()), buffer.data()))
            fail(sql);
        if (buffer[0] != isc_info_sql_explain_plan) return QStringLiteral("(no plan)");
        const int length = int(isc_vax_integer(buffer.data() + 1, 2));
        // Only the ends are trimmed, so the node lines stay apart; the supplier-balance
        // measurement splits them on newlines.
        return QString::fromUtf8(buffer.data() + 3, length).trimmed();
    }

    // A statement prepared once and run in any transaction of the connection.
    class Statement
    {
    public:
        // Named parameters become "?" in order of appearance, so setInt and setDate take that
        // position. For kEntryList, CODSETOR is 0 and DATA is 1. For kMonthSpending, PdataINI is
        // 0, PdataFIM 1, Patividade 2, PCdLanc 3 and CODSETOR 4.
        Statement(FbConnection &c, QString sql) : m_c(c)
        {
            static const QRegularExpression named(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
            sql.replace(named, QStringLiteral("?"));
            const QByteArray text = sql.toUtf8();
            // Prepared in a short transaction that is committed at once. The statement handle
            // stays usable in the transactions begun later.
            isc_tr_handle tr = c.begin();
            // Room for 20 output columns; the prepare with dialect 3 describes them into it.
            m_out = allocate(20);
            if (isc_dsql_allocate_statement(c.m_status, &c.m_db, &m_stmt) ||
                isc_dsql_prepare(c.m_status, &tr, &m_stmt, 0, text.constData(), 3, m_out))
                c.fail(sql);
            c.commit(tr);
            m_in = allocate(20);
            // Describes the parameters into a second descriptor, also with room for 20.
            if (isc_dsql_describe_bind(c.m_status, &m_stmt, 1, m_in)) c.fail(sql);
            // A count above the room allocated means the descriptor could not describe them all,
            // so the statement is refused with an error.
            if (m_in->sqld > m_in->sqln || m_out->sqld > m_out->sqln)
                throw TarvoError(QStringLiteral("too many columns: %1").arg(sql));
            // Buffers are attached only now, because sqllen is known only after describing.
            bind(m_in);
            bind(m_out);
        }
        // DSQL_drop releases the statement handle on the server; the descriptors were calloc'd, so
        // they are freed with free.
        ~Statement()
        {
            if (m_stmt) isc_dsql_free_statement(m_c.m_status, &m_stmt, DSQL_drop);
            std::free(m_in);
            std::free(m_out);
        }
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        // The struct tm fields count years from 1900 and months from 0, so month 3 becomes tm_mon
        // 2. The indicator set to 0 marks the parameter as not null.
        void setDate(int i, const QDate &d)
        {
            XSQLVAR &v = m_in->sqlvar[i];
            struct tm t = {};
            t.tm_year = d.year() - 1900;
            t.tm_mon = d.month() - 1;
            t.tm_mday = d.day();
            isc_encode_sql_date(&t, reinterpret_cast<ISC_DATE *>(v.sqldata));
            *v.sqlind = 0;
        }
        // Writes the width the parameter was described with. Clearing the low type bit removes the
        // flag that marks a column as nullable, and setting the indicator to 0 marks the value as
        // not null.
        void setInt(int i, qint64 value)
        {
            XSQLVAR &v = m_in->sqlvar[i];
            switch (v.sqltype & ~1) {
            case SQL_SHORT:
                *reinterpret_cast<short *>(v.sqldata) = short(value);
                break;
            case SQL_LONG:
                *reinterpret_cast<ISC_LONG *>(v.sqldata) = ISC_LONG(value);
                break;
            default:
                *reinterpret_cast<ISC_INT64 *>(v.sqldata) = value;
                break;
            }
            *v.sqlind = 0;
        }
        // Runs in tr and reads every row; returns how many.
        int fetchAll(isc_tr_handle &tr)
        {
            if (isc_dsql_execute(m_c.m_status, &tr, &m_stmt, 1, m_in))
                m_c.fail(QStringLiteral("execute"));
            int n = 0;
            while (isc_dsql_fetch(m_c.m_status, &m_stmt, 1, m_out) == 0)
                ++n;
            isc_dsql_free_statement(m_c.m_status, &m_stmt, DSQL_close);
            return n;
        }
        // Runs in tr and returns the first column of the first row as stored (a NUMERIC(15,2)
        // in cents); empty for no row or a null.
        std::optional<qint64> firstValue(isc_tr_handle &tr)
        {
            if (isc_dsql_execute(m_c.m_status, &tr, &m_stmt, 1, m_in))
                m_c.fail(QStringLiteral("execute"));
            std::optional<qint64> result;
            if (isc_dsql_fetch(m_c.m_status, &m_stmt, 1, m_out) == 0 &&
                *m_out->sqlvar[0].sqlind == 0) {
                const XSQLVAR &v = m_out->sqlvar[0];
                switch (v.sqltype & ~1) {
                case SQL_SHORT:
                    result = *reinterpret_cast<short *>(v.sqldata);
                    break;
                case SQL_LONG:
                    result = *reinterpret_cast<ISC_LONG *>(v.sqldata);
                    break;
                default:
                    result = *reinterpret_cast<ISC_INT64 *>(v.sqldata);
                    break;
                }
            }
            isc_dsql_free_statement(m_c.m_status, &m_stmt, DSQL_close);
            return result;
        }

    private:
        friend class FbConnection;
        // calloc zeroes the descriptor, so sqld starts at 0. XSQLDA_LENGTH(n) gives room for n
        // variables.
        static XSQLDA *allocate(int n)
        {
            auto *da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
            da->version = SQLDA_VERSION1;
            da->sqln = short(n);
            return da;
        }
        // Each variable gets sqllen bytes plus two, the room a VARCHAR's length prefix takes,
        // followed by a short indicator. For sqllen 10, the buffer is 14 bytes, with the data at 0
        // and the indicator at 12.
        void bind(XSQLDA *da)
        {
            for (int i = 0; i < da->sqld; ++i) {
                XSQLVAR &v = da->sqlvar[i];
                m_buffers.emplace_back(size_t(v.sqllen) + 2 + sizeof(short), '\0');
                v.sqldata = m_buffers.back().data();
                v.sqlind = reinterpret_cast<short *>(m_buffers.back().data() + v.sqllen + 2);
            }
        }

        FbConnection &m_c;
        // Zero until allocated; the destructor drops only a handle that was allocated.
        isc_stmt_handle m_stmt = 0;
        XSQLDA *m_in = nullptr;
        XSQLDA *m_out = nullptr;
        std::list<std::vector<char>> m_buffers; // stable addresses for the driver
    };

private:
    // fb_interpret advances p through the status vector and gives one message per call, and the
    // messages are joined with spaces. Being noreturn, it lets callers follow an if without a
    // return.
    [[noreturn]] void fail(const QString &what)
    {
        char buf[512];
        const ISC_STATUS *p = m_status;
        QString msg;
        while (fb_interpret(buf, sizeof buf, &p))
            msg += QString::fromLocal8Bit(buf) + QLatin1Char(' ');
        throw DbError(msg.trimmed(), int(isc_sqlcode(m_status)), what);
    }

    // Shared by the connection's calls and its statements, so fail always reports the most recent
    // call's status.
    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_db = 0;
};

// ------------------------------------------------------------------ the entry list

std::unique_ptr<ClientDataSet> entryList(Bench &b, const QDate &from)
{
    // Returned unopened, so a caller can add display fields first or time the open alone.
    auto ds = std::make_unique<ClientDataSet>();
    ds->setDb(&b.db);
    ds->setCommandText(kEntryList);
    ds->setParam(QStringLiteral("CODSETOR"), b.setor);
    ds->setParam(QStringLiteral("DATA"), from);
    return ds;
}

// Targets below zero: none.
void openList(Bench &b, const QString &name, const QDate &from, double targetMs, double targetMb)
{
    // Each run adds one value to each series: wall time, thread CPU time and memory growth.
    std::vector<double> ms, cpu, mb;
    int rows = 0;
    for (int r = 0; r < b.runs; ++r) {
        // Read before the dataset exists, so its rows count toward the growth.
        const qint64 before = settledResidentKb();
        // Built before the timer starts, so only the open is timed.
        auto ds = entryList(b, from);
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        ds->open();
        ms.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - cpu0);
        // The dataset is still alive at this reading. KB become MB by dividing by 1024: 153600 KB
        // gives 150 MB.
        mb.push_back(double(residentKb() - before) / 1024.0);
        // The row count is the same each run; the last run's count is printed.
        rows = ds->recordCount();
    }
    b.note(name, QStringLiteral("rows: %1 (secretariat %2, DATA >= %3)")
                     .arg(rows)
                     .arg(b.setor)
                     .arg(from.toString(Qt::ISODate)));
    // The wall-time target is in ms and the growth target in MB. A negative value means no target.
    b.report(name, QStringLiteral("open"), ms, QStringLiteral("ms"), targetMs);
    b.report(name, QStringLiteral("open, CPU time of the thread"), cpu, QStringLiteral("ms"));
    b.report(name, QStringLiteral("resident memory growth"), mb, QStringLiteral("MB"), targetMb);
}

void entryListYear(Bench &b)
{
    // The year's list is held to a median of 1500 ms and a growth of 150 MB.
    openList(b, QStringLiteral("entry-list-year"), b.yearStart, 1500, 150);
}
REGISTER_MEASUREMENT(entryListYear, "entry-list-year",
                     "entry list of the last year of the largest secretariat");

// Where the list's time goes: the engine and client library alone, then the Qt driver
// with the values typed (Db::query), then the dataset storing them as well.
void entryListLayers(Bench &b)
{
    // A separate connection, so the engine's time is read without the Qt driver and its
    // transactions.
    FbConnection c(b.location);
    FbConnection::Statement st(c, kEntryList);
    // The same rows read through the index as a bitmap and sorted afterwards, instead of
    // walked in the index's order (the engine's choice).
    FbConnection::Statement sorted(
        c, QString(kEntryList)
               .replace(QLatin1String("ORDER BY DATA"), QLatin1String("ORDER BY DATA + 0")));
    // The parameters for Db::query, whose named form needs no positions.
    const SqlParams params{{QStringLiteral("CODSETOR"), b.setor},
                           {QStringLiteral("DATA"), b.yearStart}};
    std::vector<double> engine, engineSorted, driver, dataset;
    int rows = 0;
    // The four layers run one after another in each run, so a change in the machine's load touches
    // them all alike.
    for (int r = 0; r < b.runs; ++r) {
        QElapsedTimer t;
        t.start();
        isc_tr_handle tr = c.begin();
        // Positions 0 and 1 follow the order of :CODSETOR and :DATA in the text.
        st.setInt(0, b.setor);
        st.setDate(1, b.yearStart);
        rows = st.fetchAll(tr);
        c.commit(tr);
        // The engine figure includes beginning and committing the transaction.
        engine.push_back(msSince(t));

        t.restart();
        tr = c.begin();
        sorted.setInt(0, b.setor);
        sorted.setDate(1, b.yearStart);
        // Its row count is not kept, because the query reads the same rows as the first.
        sorted.fetchAll(tr);
        c.commit(tr);
        engineSorted.push_back(msSince(t));

        t.restart();
        // Both callbacks do nothing, so the figure is the driver reading and typing the values,
        // with nothing stored.
        b.db.query(
            kEntryList, params, [](const QVector<ColumnInfo> &) {}, [](const QVariant *) {});
        driver.push_back(msSince(t));

        // Built before the restart, so the dataset figure times only its open.
        auto ds = entryList(b, b.yearStart);
        t.restart();
        ds->open();
        dataset.push_back(msSince(t));
    }
    const QString name = QStringLiteral("entry-list-layers");
    b.note(name, QStringLiteral("rows: %1").arg(rows));
    b.report(name, QStringLiteral("engine and client library (fetch only)"), engine,
             QStringLiteral("ms"));
    b.report(name, QStringLiteral("engine, sorted instead of index order (ORDER BY DATA + 0)"),
             engineSorted, QStringLiteral("ms"));
    b.report(name, QStringLiteral("Qt driver, values typed (Db::query)"), driver,
             QStringLiteral("ms"));
    b.report(name, QStringLiteral("ClientDataSet::open"), dataset, QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(entryListLayers, "entry-list-layers",
                     "the year's list through each layer: client library, Qt driver, dataset");

// The entry screen's opening: its four lists of the secretariat and the users, the entry
// list with its display fields, and the list total.
struct EntryScreen
{
    // Declared before lancamento, so these are destroyed after it: members are destroyed in
    // reverse order, and the display fields of lancamento read them.
    ClientDataSet atividade, fornecedor, recurso, beneficiario, usuario;
    std::unique_ptr<ClientDataSet> lancamento;
    Money total;

    // Each split is what its stage added to the elapsed time on one timer.
    double listsMs = 0, entriesMs = 0, totalMs = 0;

    EntryScreen(Bench &b, const QDate &from)
    {
        QElapsedTimer t;
        t.start();
        // The four secretariat lists share masterList's query. usuario is opened apart because its
        // query has no secretariat parameter.
        const std::pair<ClientDataSet *, QString> lists[] = {
            {&atividade, QStringLiteral("ATIVIDADE")},
            {&beneficiario, QStringLiteral("BENEFICIARIO")},
            {&recurso, QStringLiteral("RECURSO")},
            {&fornecedor, QStringLiteral("FORNECEDOR")}};
        for (const auto &[ds, table] : lists) {
            ds->setDb(&b.db);
            ds->setCommandText(masterList(table));
            ds->setParam(QStringLiteral("CODSETOR"), b.setor);
            ds->open();
        }
        usuario.setDb(&b.db);
        usuario.setCommandText(kUserList);
        usuario.open();
        listsMs = msSince(t);

        // The display fields read from the lists opened above, so those open first. The fields are
        // added before the entry list opens.
        lancamento = entryList(b, from);
        lancamento->addLookupField(QStringLiteral("Atividade"), QStringLiteral("CDATIVIDADE"),
                                   &atividade, QStringLiteral("CDATIVIDADE"),
                                   QStringLiteral("NOME"));
        lancamento->addLookupField(QStringLiteral("Fornecedor"), QStringLiteral("CDFORNECEDOR"),
                                   &fornecedor, QStringLiteral("CDFORNECEDOR"),
                                   QStringLiteral("NOME"));
        lancamento->addLookupField(QStringLiteral("Recurso"), QStringLiteral("CDRECURSO"), &recurso,
                                   QStringLiteral("CDRECURSO"), QStringLiteral("NOME"));
        lancamento->addLookupField(QStringLiteral("Usuario"), QStringLiteral("CDUSUARIO"), &usuario,
                                   QStringLiteral("CDUSUARIO"), QStringLiteral("NOME"));
        lancamento->open();
        // The time up to this point, less the lists' share, is what the entry list with its
        // display fields took.
        entriesMs = msSince(t) - listsMs;
        const int valor = lancamento->fieldIndex(QStringLiteral("VALOR"));
        // Each row's VALOR is read once by physical row, with the column index looked up a single
        // time before the loop.
        lancamento->forEachRow([&](int phys) {
            const QVariant v = lancamento->valueAt(phys, valor);
            // Null values are skipped, so a null VALOR adds nothing to the total.
            if (v.isValid()) total += v.value<Money>();
        });
        totalMs = msSince(t) - listsMs - entriesMs;
    }
};

// The whole constructor is timed. The screen is destroyed at the end of each run, after its memory
// has been read.
void entryScreenOpen(Bench &b)
{
    std::vector<double> ms, mb, lists, entries, total;
    for (int r = 0; r < b.runs; ++r) {
        const qint64 before = settledResidentKb();
        QElapsedTimer t;
        t.start();
        EntryScreen screen(b, b.yearStart);
        ms.push_back(msSince(t));
        mb.push_back(double(residentKb() - before) / 1024.0);
        lists.push_back(screen.listsMs);
        entries.push_back(screen.entriesMs);
        total.push_back(screen.totalMs);
    }
    const QString name = QStringLiteral("entry-screen-open");
    // The opening is held to a median of 1500 ms and a growth of 150 MB.
    b.report(name, QStringLiteral("lists + entry list + total"), ms, QStringLiteral("ms"), 1500);
    b.report(name, QStringLiteral("resident memory growth"), mb, QStringLiteral("MB"), 150);
    b.report(name, QStringLiteral("five lists"), lists, QStringLiteral("ms"));
    b.report(name, QStringLiteral("entry list with display fields"), entries, QStringLiteral("ms"));
    b.report(name, QStringLiteral("list total"), total, QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(entryScreenOpen, "entry-screen-open",
                     "the entry screen's opening: five lists, the year's entries, the total");

// From 1900 on, every dated entry of the secretariat qualifies, so the list is as long as it can
// be.
void entryListSince1900(Bench &b)
{
    // Held to no target: it has to answer, not to be quick.
    openList(b, QStringLiteral("entry-list-1900"), QDate(1900, 1, 1), -1, -1);
}
REGISTER_MEASUREMENT(entryListSince1900, "entry-list-1900",
                     "entry list from 1900: every entry of the largest secretariat");

// ------------------------------------------------------------------ the limit check

struct LimitCase
{
    int atividade;
    QDate month;
};

// Activities of the largest secretariat and months of the five years, drawn alike every run.
std::vector<LimitCase> limitCases(Bench &b, int n)
{
    // Ordered by code, so the same seed draws the same activities on every run.
    std::vector<int> activities;
    for (const QVariantMap &r : b.db.rows(
             QStringLiteral("SELECT CDATIVIDADE FROM ATIVIDADE WHERE CDSETOR = :S ORDER BY 1"),
             {{QStringLiteral("S"), b.setor}}))
        activities.push_back(int(r.value(QStringLiteral("CDATIVIDADE")).toLongLong()));
    // Whole years between the first and last day, times twelve: years Y to Y+4 give 60 months.
    const int months = (ScaleData::lastDay().year() - ScaleData::firstDay().year() + 1) * 12;
    // The fixed seed makes the cases repeat across runs and processes.
    QRandomGenerator rng(7);
    std::vector<LimitCase> cases;
    // A month offset from 0 to months - 1 is added to the first day, so each case's date keeps
    // that day's day of the month.
    for (int i = 0; i < n; ++i)
        cases.push_back({activities[rng.bounded(quint32(activities.size()))],
                         ScaleData::firstDay().addMonths(int(rng.bounded(months)))});
    return cases;
}

SqlParams monthParams(const LimitCase &c, int setor, qint64 cdLancamento)
{
    return {{QStringLiteral("PdataINI"), c.month},
            {QStringLiteral("PdataFIM"), c.month.addMonths(1).addDays(-1)},
            {QStringLiteral("Patividade"), c.atividade},
            {QStringLiteral("PCdLanc"), cdLancamento},
            {QStringLiteral("CODSETOR"), setor}};
}

// The value is left at its default; the save measurement sets it.
LimiteAtividade::Pedido pedido(const LimitCase &c, int setor)
{
    LimiteAtividade::Pedido p;
    p.cdAtividade = c.atividade;
    p.data = c.month;
    p.cdSetor = setor;
    return p;
}

// As a save checks: LimiteAtividade::le with the lock, inside the save's transaction. The
// calls share one open transaction and its end is not timed: the commit waits for the disk
// (forced writes) and is measured with the save (save-entry). The first call of a
// transaction prepares both queries; the database layer keeps them for the rest of it, so
// that first call is reported apart, over fresh transactions.
void limitCheck(Bench &b)
{
    // Drawn once and used by both loops, so the first-call figures share the opening cases of the
    // per-call ones.
    const std::vector<LimitCase> cases = limitCases(b, b.calls);
    std::vector<double> ms, cpu;
    {
        // One transaction spans all calls, so after the first call every check reuses the queries
        // the database layer has already prepared.
        DbTransaction tx(b.db);
        for (const LimitCase &c : cases) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = threadCpuMs();
            // true asks for the lock, as a save does.
            LimiteAtividade::le(b.db, pedido(c, b.setor), true);
            ms.push_back(msSince(t));
            cpu.push_back(threadCpuMs() - cpu0);
        }
        // The locks were only taken to be measured.
        tx.commit();
    }
    std::vector<double> first;
    // At most 50 fresh transactions, each paying the preparation once. The time is read before the
    // commit, which stays out of the figure.
    for (size_t i = 0; i < std::min<size_t>(cases.size(), 50); ++i) {
        DbTransaction tx(b.db);
        QElapsedTimer t;
        t.start();
        LimiteAtividade::le(b.db, pedido(cases[i], b.setor), true);
        first.push_back(msSince(t));
        tx.commit();
    }
    const QString name = QStringLiteral("limit-check");
    // Held to a p99 of 1 ms per call.
    b.report(name, QStringLiteral("per call inside an open transaction (lock, month sum)"), ms,
             QStringLiteral("ms"), 1, TargetOn::P99);
    b.report(name, QStringLiteral("per call, CPU time of the thread"), cpu, QStringLiteral("ms"));
    b.report(name, QStringLiteral("first call of a transaction (prepares both queries)"), first,
             QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(limitCheck, "limit-check",
                     "monthly activity limit check (LimiteAtividade::le, locking) inside an open "
                     "transaction, calls over activities and months");

// The check without the lock (the running figures of the entry screen read it so): the
// transaction writes nothing.
void monthSum(Bench &b)
{
    std::vector<double> total, cpu;
    for (const LimitCase &c : limitCases(b, b.calls)) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        // Here the begin and the commit fall inside the timer, unlike in limit-check.
        DbTransaction tx(b.db);
        LimiteAtividade::le(b.db, pedido(c, b.setor), false);
        tx.commit();
        total.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - cpu0);
    }
    const QString name = QStringLiteral("month-sum");
    b.report(name, QStringLiteral("per call (begin, limit, month sum, commit)"), total,
             QStringLiteral("ms"), 1, TargetOn::P99);
    b.report(name, QStringLiteral("per call, CPU time of the thread"), cpu, QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(monthSum, "month-sum", "the same check without the lock");

// The same two queries prepared once, on a connection of its own through the client
// library: the database layer has no prepared query returning rows, and the Qt driver's
// cannot outlive its transaction. Shows what the check costs without preparing each time.
void limitCheckPrepared(Bench &b)
{
    FbConnection c(b.location);
    // Both statements are prepared once, then reused in every transaction below.
    FbConnection::Statement lock(c, kActivityLimit);
    FbConnection::Statement sum(c, kMonthSpending);
    std::vector<double> total, cpu;
    for (const LimitCase &lc : limitCases(b, b.calls)) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        isc_tr_handle tr = c.begin();
        // The lock query has a single parameter, :A, at position 0.
        lock.setInt(0, lc.atividade);
        // The value is discarded; the call is made to take the lock and read the row.
        lock.firstValue(tr);
        sum.setDate(0, lc.month);
        sum.setDate(1, lc.month.addMonths(1).addDays(-1));
        sum.setInt(2, lc.atividade);
        // With 0 as the entry to leave out, the sum covers the whole month.
        sum.setInt(3, 0);
        sum.setInt(4, b.setor);
        sum.firstValue(tr);
        // The commit ends the transaction and, with it, the lock.
        c.commit(tr);
        total.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - cpu0);
    }
    const QString name = QStringLiteral("limit-check-prepared");
    b.report(name, QStringLiteral("per call (begin, lock, month sum, commit)"), total,
             QStringLiteral("ms"), 1, TargetOn::P99);
    b.report(name, QStringLiteral("per call, CPU time of the thread"), cpu, QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(limitCheckPrepared, "limit-check-prepared",
                     "the same check with both queries prepared once (client library)");

// ------------------------------------------------------------------ saving an entry

// As the entry screen saves: LimiteAtividade::grava locks, checks and writes in one
// transaction; the writing here is the code procedure and one INSERT.
void saveEntry(Bench &b)
{
    // A tenth of the calls, but at least 20: 1000 calls give 100 saves, and 50 calls give 20.
    const int saves = std::max(20, b.calls / 10);
    const std::vector<LimitCase> cases = limitCases(b, saves);
    // The smallest code of each table within the secretariat. With no such row, MIN gives null,
    // and that null goes into the insert.
    const auto first = [&](const QString &sql) {
        return b.db.scalar(sql, {{QStringLiteral("S"), b.setor}});
    };
    const QVariant supplier =
        first(QStringLiteral("SELECT MIN(CDFORNECEDOR) FROM FORNECEDOR WHERE CDSETOR = :S"));
    const QVariant resource =
        first(QStringLiteral("SELECT MIN(CDRECURSO) FROM RECURSO WHERE CDSETOR = :S"));
    const QVariant user =
        first(QStringLiteral("SELECT MIN(CDUSUARIO) FROM USUARIO WHERE CDSETOR = :S"));
    std::vector<double> total, cpu, check, code, insert, commit;
    std::vector<qint64> written;
    int refused = 0;
    for (int i = 0; i < saves; ++i) {
        const LimitCase &c = cases[size_t(i)];
        LimiteAtividade::Pedido p = pedido(c, b.setor);
        // Dates spread over days 0 to 19 after the case's date, so the saves do not all fall on
        // one day.
        p.data = c.month.addDays(i % 20);
        // The values rise by 137 cents a save: save 0 is 1000 cents, save 5 is 1685 cents.
        p.valor = Money::fromCents(1000 + 137 * i);
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        double checked = 0, coded = 0, inserted = 0;
        qint64 cd = 0;
        Money resto;
        // grava runs the callback inside its own transaction. The times taken in the callback
        // split the save into check, code and insert, and whatever follows the callback is counted
        // as the commit.
        const auto result = LimiteAtividade::grava(
            b.db, true, p,
            [&] {
                // The time at the callback's entry covers the begin, the lock and the check that
                // grava ran before it.
                checked = msSince(t);
                cd = b.db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
                coded = msSince(t);
                b.db.exec(kInsertEntry,
                          {{QStringLiteral("CDLANCAMENTO"), cd},
                           {QStringLiteral("CDATIVIDADE"), p.cdAtividade},
                           {QStringLiteral("CDFORNECEDOR"), supplier},
                           {QStringLiteral("CDRECURSO"), resource},
                           {QStringLiteral("CDUSUARIO"), user},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("MATERIAL DE EXPEDIENTE")},
                           {QStringLiteral("DATA"), p.data},
                           {QStringLiteral("VALOR"), QVariant::fromValue(p.valor)},
                           {QStringLiteral("OBS"),
                            QStringLiteral("EMPENHO %1/%2").arg(i + 1).arg(p.data.year())},
                           {QStringLiteral("CDSETOR"), b.setor},
                           {QStringLiteral("QUANT"), 1},
                           {QStringLiteral("DTSALDO"), QDate(p.data.year(), p.data.month(), 1)}});
                inserted = msSince(t);
                // true tells grava the write went through.
                return true;
            },
            &resto);
        // A save not reported as Gravado adds to none of the series, and its code is not queued
        // for deletion.
        if (result != LimiteAtividade::Resultado::Gravado) {
            ++refused;
            continue;
        }
        total.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - cpu0);
        check.push_back(checked);
        code.push_back(coded - checked);
        insert.push_back(inserted - coded);
        // The commit share is the total less the time up to the insert's end.
        commit.push_back(total.back() - inserted);
        // Kept so that the entries saved here can be deleted once the figures are printed.
        written.push_back(cd);
    }
    const QString name = QStringLiteral("save-entry");
    // Each save is held to a median of 20 ms, commit included.
    b.report(name, QStringLiteral("per save (begin, lock, check, code, insert, commit)"), total,
             QStringLiteral("ms"), 20);
    b.report(name, QStringLiteral("per save, CPU time of the thread"), cpu, QStringLiteral("ms"));
    b.report(name, QStringLiteral("begin, lock and check"), check, QStringLiteral("ms"));
    b.report(name, QStringLiteral("code procedure"), code, QStringLiteral("ms"));
    b.report(name, QStringLiteral("insert"), insert, QStringLiteral("ms"));
    b.report(name, QStringLiteral("commit"), commit, QStringLiteral("ms"));
    if (refused)
        b.note(name,
               QStringLiteral("not saved: %1 (refused by the limit or the database)").arg(refused));

    // The saved entries go again, so that every run measures the same data.
    DbTransaction tx(b.db);
    // All the deletions go in one transaction, committed after the figures, so they are not timed.
    for (qint64 cd : written)
        b.db.exec(QStringLiteral("DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = :C"),
                  {{QStringLiteral("C"), cd}});
    tx.commit();
}
REGISTER_MEASUREMENT(saveEntry, "save-entry",
                     "saving one entry with the limit check, committed (then deleted again)");

// ------------------------------------------------------------------ the printout

// The first rows of another source.
class FirstRows : public RowSource
{
public:
    // The count is clipped to the source: asking for 10000 of 6000 rows gives 6000. Only a
    // reference is kept, so the source must outlive this object.
    FirstRows(const RowSource &rows, int n) : m_rows(rows), m_n(std::min(n, rows.rowCount())) {}
    int rowCount() const override { return m_n; }
    // Rows below the clipped count map to the same rows of the source.
    int columnIndex(const QString &name) const override { return m_rows.columnIndex(name); }
    QString text(int row, int column) const override { return m_rows.text(row, column); }
    QVariant value(int row, int column) const override { return m_rows.value(row, column); }
    using RowSource::text;

private:
    const RowSource &m_rows;
    int m_n;
};

void entryPrintout(Bench &b)
{
    // Built once and left out of the timing. Its total becomes the printout's total label, and its
    // entry list becomes the rows.
    EntryScreen screen(b, b.yearStart);
    // The name comes from the EMPRESA row with the lowest code.
    const QString municipio =
        b.db.scalar(QStringLiteral("SELECT NOME FROM EMPRESA ORDER BY CDEMPRESA")).toString();
    // The screen's printout, with the text of its total label.
    const ReportDefinition def =
        TFrmImpLancamento::definicao(screen.total.toCurrencyText(), municipio);

    // Reads the screen's entry list directly. The screen lives until the function returns.
    const DataSetRowSource all(*screen.lancamento);
    const FirstRows rows(all, 10000);
    // The directory and the PDF in it are removed when the function returns, after the size has
    // been read.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lancamentos.pdf"));
    std::vector<double> layout, paint, total, cpu;
    int pages = 0;
    for (int r = 0; r < b.runs; ++r) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        const ReportDocument doc = ReportLayout::run(def, rows);
        const double laid = msSince(t);
        const ReportResult written = ReportExport::writePdf(doc, pdf);
        // The error propagates to main, which prints it and runs no later measurement.
        if (!written) throw TarvoError(written.error);
        total.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - cpu0);
        layout.push_back(laid);
        // Painting is the total less the layout, both read from one timer.
        paint.push_back(total.back() - laid);
        pages = doc.pageCount();
    }
    const QString name = QStringLiteral("entry-printout");
    b.note(name, QStringLiteral("rows: %1, pages: %2, PDF %3 MB")
                     .arg(rows.rowCount())
                     .arg(pages)
                     .arg(fixed(double(QFileInfo(pdf).size()) / 1048576.0, 1)));
    // Layout and PDF together are held to a median of 3000 ms.
    b.report(name, QStringLiteral("layout + PDF"), total, QStringLiteral("ms"), 3000);
    b.report(name, QStringLiteral("layout + PDF, CPU time of the thread"), cpu,
             QStringLiteral("ms"));
    b.report(name, QStringLiteral("layout"), layout, QStringLiteral("ms"));
    b.report(name, QStringLiteral("PDF"), paint, QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(entryPrintout, "entry-printout",
                     "the entry printout of the year's first 10,000 rows to PDF");

// ------------------------------------------------------------------ indexes and plans

void indexesAndPlans(Bench &b)
{
    const QString name = QStringLiteral("plans");
    // The user-defined indexes of the six tables read by the screens, each with its stored
    // statistic and its fields listed in position order.
    for (const QVariantMap &r : b.db.rows(QStringLiteral(
             "SELECT TRIM(I.RDB$RELATION_NAME) AS TABELA, TRIM(I.RDB$INDEX_NAME) AS INDICE, "
             "I.RDB$STATISTICS AS SELETIVIDADE, "
             "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
             "RDB$INDEX_SEGMENTS "
             "  WHERE RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY RDB$FIELD_POSITION) S) AS CAMPOS "
             "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
             "AND I.RDB$RELATION_NAME IN ('LANCAMENTO', 'ATIVIDADE', 'FORNECEDOR', 'RECURSO', "
             "'BENEFICIARIO', 'USUARIO') ORDER BY 1, 2"))) {
        // The statistic is printed with three significant digits: 0.000123456 gives "0.000123".
        b.note(name, QStringLiteral("index %1.%2 (%3), selectivity %4")
                         .arg(r.value(QStringLiteral("TABELA")).toString(),
                              r.value(QStringLiteral("INDICE")).toString(),
                              r.value(QStringLiteral("CAMPOS")).toString())
                         .arg(r.value(QStringLiteral("SELETIVIDADE")).toDouble(), 0, 'g', 3));
    }
    // The plans come from the client library because the Qt driver gives none.
    FbConnection reader(b.location);
    const std::pair<QString, QString> queries[] = {
        {QStringLiteral("entry list"), kEntryList},
        {QStringLiteral("activity list"), masterList(QStringLiteral("ATIVIDADE"))},
        {QStringLiteral("supplier list"), masterList(QStringLiteral("FORNECEDOR"))},
        {QStringLiteral("resource list"), masterList(QStringLiteral("RECURSO"))},
        {QStringLiteral("beneficiary list"), masterList(QStringLiteral("BENEFICIARIO"))},
        {QStringLiteral("user list"), kUserList},
        {QStringLiteral("month spending"), kMonthSpending},
        {QStringLiteral("activity lock"), kActivityLimit},
        {QStringLiteral("entry code"), kNextEntryCode},
    };
    // The checks run in order. A procedure is matched by its text first. NATURAL anywhere wins,
    // even when another table in the plan uses an index. INDEX or ORDER then counts as using an
    // index, and anything else reads no table.
    for (const auto &[what, sql] : queries) {
        const QString plan = reader.plan(sql);
        const QString verdict =
            sql == kNextEntryCode ? QStringLiteral("a procedure: no table read")
            : plan.contains(QLatin1String("NATURAL"))
                ? QStringLiteral("reads the whole table")
                : (plan.contains(QLatin1String("INDEX")) || plan.contains(QLatin1String("ORDER"))
                       ? QStringLiteral("uses an index")
                       : QStringLiteral("no table read"));
        b.note(name, QStringLiteral("%1: %2 -> %3").arg(what, plan, verdict));
    }
}
REGISTER_MEASUREMENT(indexesAndPlans, "plans",
                     "the indexes of the tables read and each query's plan");

// ------------------------------------------------------------------ supplier balances

struct SupplierOfBalance
{
    int setor = 0;
    int cd = 0;
    // How many entries the pair of secretariat and supplier has.
    qint64 entries = 0;
};

// The largest secretariat's typical supplier (the median by entries) and the supplier of
// the database with the most entries, found once.
const std::pair<SupplierOfBalance, SupplierOfBalance> &balanceSuppliers(Bench &b)
{
    // Found on the first call and kept for the process. Later calls return it as is, whatever
    // Bench they pass.
    static std::optional<std::pair<SupplierOfBalance, SupplierOfBalance>> found;
    if (found) return *found;
    std::vector<SupplierOfBalance> all, ofSetor;
    // Ordered by count, then secretariat and supplier, so ties always fall the same way and the
    // last row has the most entries.
    for (const QVariantMap &r : b.db.rows(QStringLiteral(
             "SELECT CDSETOR, CDFORNECEDOR, COUNT(*) AS N FROM LANCAMENTO "
             "WHERE CDFORNECEDOR IS NOT NULL GROUP BY CDSETOR, CDFORNECEDOR ORDER BY 3, 1, 2"))) {
        const SupplierOfBalance f{int(r.value(QStringLiteral("CDSETOR")).toLongLong()),
                                  int(r.value(QStringLiteral("CDFORNECEDOR")).toLongLong()),
                                  r.value(QStringLiteral("N")).toLongLong()};
        all.push_back(f);
        if (f.setor == b.setor) ofSetor.push_back(f);
    }
    // Either list being empty would leave no supplier to pick, so the measurements stop with an
    // error.
    if (all.empty() || ofSetor.empty()) throw TarvoError(QStringLiteral("no supplier with entries"));
    // The middle of the secretariat's list: with 7 suppliers that is index 3, and with 8 it is
    // index 4.
    found = std::make_pair(ofSetor[ofSetor.size() / 2], all.back());
    return *found;
}

// Any day of a month gives the 1st of the same month.
QDate monthStart(const QDate &d) { return QDate(d.year(), d.month(), 1); }

// The balance a supplier should show after a month, summed from the movements themselves.
qint64 balanceFromMovements(Bench &b, const SupplierOfBalance &f, const QDate &month)
{
    const SqlParams p{{QStringLiteral("S"), f.setor}, {QStringLiteral("F"), f.cd}, {QStringLiteral("M"), month}};
    // The table name is pasted into the text. A sum over no rows is null and counts as 0 cents.
    const auto sum = [&](const char *table) {
        const QVariant v = b.db.scalar(QStringLiteral("SELECT SUM(VALOR) FROM %1 WHERE CDSETOR = :S "
                                                      "AND CDFORNECEDOR = :F AND DTSALDO <= :M")
                                           .arg(QLatin1String(table)),
                                       p);
        return v.isValid() && !v.isNull() ? v.value<Money>().cents() : qint64(0);
    };
    // Entries less credits, in cents: 500.00 of entries and 120.00 of credits give 38000.
    return sum("LANCAMENTO") - sum("LANCAMENTOCREDITO");
}

// The supplier balance report's Consultar: its month lines and its balance to pay (the
// two reads of SALDOFORNECEDOR, 50 ms each at most) and the payments list, for a typical
// supplier over the last year and over the five years, and for the largest supplier.
// "first" is the first read of those pages by this process.
void supplierBalance(Bench &b)
{
    // A reference to the pair kept by balanceSuppliers.
    const auto &[typical, largest] = balanceSuppliers(b);
    const QString name = QStringLiteral("supplier-balance");
    // The last month's first day ends every case.
    const QDate end = monthStart(ScaleData::lastDay());
    struct Case
    {
        QString what;
        SupplierOfBalance f;
        QDate start;
    };
    // Eleven months back from the last month's start gives twelve month starts, the last month
    // included.
    const Case cases[] = {
        {QStringLiteral("typical supplier, 12 months"), typical, end.addMonths(-11)},
        {QStringLiteral("typical supplier, 60 months"), typical, monthStart(ScaleData::firstDay())},
        {QStringLiteral("largest supplier, 60 months"), largest, monthStart(ScaleData::firstDay())},
    };
    for (const Case &c : cases) {
        std::vector<double> lines, balance, payments, linesCpu, balanceCpu;
        int nLines = 0, nPayments = 0;
        std::optional<Money> toPay;
        for (int r = 0; r < b.runs; ++r) {
            // The tuples hold pointers, so pushing through them fills the vectors above. A null
            // CPU pointer lets the payments list skip its CPU figure.
            for (auto [cpu, sql, ms, rows] :
                 {std::tuple{&linesCpu, SaldoFornecedor::sqlMeses(), &lines, &nLines},
                  std::tuple{static_cast<std::vector<double> *>(nullptr), SaldoFornecedor::sqlPagamentos(),
                             &payments, &nPayments}}) {
                // A fresh read-only dataset each time, so no run reuses another's rows.
                ClientDataSet ds;
                ds.setDb(&b.db);
                ds.setReadOnly(true);
                ds.setCommandText(sql);
                // Both queries take the same four parameters.
                ds.setParam(QStringLiteral("pdtsaldoin"), c.start);
                ds.setParam(QStringLiteral("pdtsaldofin"), end);
                ds.setParam(QStringLiteral("pcdsetor"), c.f.setor);
                ds.setParam(QStringLiteral("pcdfornecedor"), c.f.cd);
                QElapsedTimer t;
                t.start();
                const double cpu0 = threadCpuMs();
                ds.open();
                ms->push_back(msSince(t));
                if (cpu) cpu->push_back(threadCpuMs() - cpu0);
                *rows = ds.recordCount();
            }
            QElapsedTimer t;
            t.start();
            const double cpu0 = threadCpuMs();
            // Kept from the last run. Each run's value is compared with the movements below.
            toPay = SaldoFornecedor::saldoAte(b.db, c.f.setor, c.f.cd, end);
            balance.push_back(msSince(t));
            balanceCpu.push_back(threadCpuMs() - cpu0);
        }
        // Compared exactly in cents. A mismatch adds to missed, just like a figure beyond its
        // target.
        const qint64 expected = balanceFromMovements(b, c.f, end);
        const bool exact = toPay && toPay->cents() == expected;
        if (!exact) ++b.missed;
        b.note(name, QStringLiteral("%1: secretariat %2, supplier %3 (%4 entries); %5 lines, %6 payments; "
                                    "balance to pay %7, from the movements %8: %9")
                         .arg(c.what)
                         .arg(c.f.setor)
                         .arg(c.f.cd)
                         .arg(c.f.entries)
                         .arg(nLines)
                         .arg(nPayments)
                         .arg(toPay ? toPay->toPlainText() : QStringLiteral("(none)"),
                              Money::fromCents(expected).toPlainText(),
                              exact ? QStringLiteral("exact") : QStringLiteral("MISMATCH")));
        // Each of the two reads is held to a median of 50 ms.
        b.report(name, c.what + QStringLiteral(": month lines (qry_relgeral1)"), lines, QStringLiteral("ms"), 50);
        b.report(name, c.what + QStringLiteral(": balance to pay (Q_MAXSALDO)"), balance, QStringLiteral("ms"), 50);
        b.report(name, c.what + QStringLiteral(": month lines, CPU time of the thread"), linesCpu, QStringLiteral("ms"));
        b.report(name, c.what + QStringLiteral(": balance to pay, CPU time of the thread"), balanceCpu, QStringLiteral("ms"));
        b.report(name, c.what + QStringLiteral(": payments (TB_CREDITO)"), payments, QStringLiteral("ms"));
    }
    // The plans are printed in one-line and tree form, with each tree node on its own indented
    // line.
    FbConnection reader(b.location);
    const std::pair<QString, QString> queries[] = {
        {QStringLiteral("month lines"), SaldoFornecedor::sqlMeses()},
        {QStringLiteral("balance to pay"), SaldoFornecedor::sqlSaldoAte()},
        {QStringLiteral("payments"), SaldoFornecedor::sqlPagamentos()},
    };
    for (const auto &[what, sql] : queries) {
        b.note(name, QStringLiteral("plan of the %1: %2").arg(what, reader.plan(sql)));
        for (const QString &line : reader.explainedPlan(sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            b.note(name, QStringLiteral("  ") + line);
    }
}
REGISTER_MEASUREMENT(supplierBalance, "supplier-balance",
                     "the supplier balance report's reads for a typical and the largest supplier");

// One credit saved as the credit screen saves it: code, insert, commit.
qint64 saveCredit(Db &db, const SupplierOfBalance &f, const QDate &data, qint64 cents)
{
    // One credit per transaction, committed here, so the time includes the wait for the disk.
    DbTransaction tx(db);
    const qint64 cd = db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED"));
    // No user, a fixed description, and the month's first day as the balance month.
    db.exec(QStringLiteral("INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, DATA, DTSALDO, VALOR, "
                           "DESCRICAO, CDFORNECEDOR) VALUES (:C, :S, NULL, :D, :M, :V, 'MEDICAO', :F)"),
            {{QStringLiteral("C"), cd},
             {QStringLiteral("S"), f.setor},
             {QStringLiteral("D"), data},
             {QStringLiteral("M"), monthStart(data)},
             {QStringLiteral("V"), QVariant::fromValue(Money::fromCents(cents))},
             {QStringLiteral("F"), f.cd}});
    tx.commit();
    // The code is returned so the caller can delete the credit again.
    return cd;
}

void deleteCredits(Db &db, const std::vector<qint64> &codes)
{
    // One transaction for all the deletions.
    DbTransaction tx(db);
    for (qint64 cd : codes)
        db.exec(QStringLiteral("DELETE FROM LANCAMENTOCREDITO WHERE CDLANCAMENTO = :C"), {{QStringLiteral("C"), cd}});
    tx.commit();
}

// What keeping the balance costs a save: credits saved one per transaction with the
// balance trigger and, for comparison, with it switched off (the rows are taken away
// again before it is switched back on, so the balance stays exact).
void supplierBalanceWrites(Bench &b)
{
    const SupplierOfBalance f = balanceSuppliers(b).first;
    const QDate data = ScaleData::lastDay();
    // A tenth of the calls, but at least 10 credits per pass.
    const int n = std::max(10, b.calls / 10);
    const QString name = QStringLiteral("supplier-balance-writes");
    // Each pass saves n credits, timing each save, then deletes them untimed.
    const auto measure = [&](std::vector<double> &ms, std::vector<double> &cpu) {
        std::vector<qint64> codes;
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = threadCpuMs();
            codes.push_back(saveCredit(b.db, f, data, 1000 + i));
            ms.push_back(msSince(t));
            cpu.push_back(threadCpuMs() - cpu0);
        }
        deleteCredits(b.db, codes);
    };
    // The trigger is switched in its own committed transaction, so the change holds before the
    // next pass starts.
    const auto trigger = [&](bool on) {
        DbTransaction tx(b.db);
        b.db.exec(QStringLiteral("ALTER TRIGGER LANCAMENTOCREDITO_SALDOFORNEC %1").arg(on ? "ACTIVE" : "INACTIVE"));
        tx.commit();
    };
    // With the trigger before and after the run without it, so that a change in the
    // machine's load weighs on both alike.
    std::vector<double> with, without, withCpu, withoutCpu;
    measure(with, withCpu);
    trigger(false);
    // On a failure the trigger is switched back on before rethrowing, so the database is not left
    // without it.
    try {
        measure(without, withoutCpu);
    } catch (...) {
        trigger(true);
        throw;
    }
    trigger(true);
    // The second pass with the trigger adds n more values, so that series holds 2n against the n
    // without it.
    measure(with, withCpu);
    b.report(name, QStringLiteral("credit saved, balance kept (code, insert, commit)"), with, QStringLiteral("ms"));
    b.report(name, QStringLiteral("credit saved, balance kept, CPU time of the thread"), withCpu, QStringLiteral("ms"));
    b.report(name, QStringLiteral("credit saved, balance trigger off"), without, QStringLiteral("ms"));
    b.report(name, QStringLiteral("credit saved, balance trigger off, CPU time of the thread"), withoutCpu,
             QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(supplierBalanceWrites, "supplier-balance-writes",
                     "a credit's save with and without the balance trigger");

// Two workstations saving credits for one supplier and month at the same time, each save
// in its own transaction: none may be refused (a table both update in place would refuse
// a good share with an update conflict).
void supplierBalanceConcurrent(Bench &b)
{
    const SupplierOfBalance f = balanceSuppliers(b).first;
    const QDate data = ScaleData::lastDay();
    // Half the calls per workstation, but at least 10: 1000 calls give 500 saves each.
    const int n = std::max(10, b.calls / 2);
    // Atomic because both threads increment it.
    std::atomic<int> refused{0};
    // Each thread touches only its own index, so the two series need no lock.
    std::vector<double> ms[2];
    std::vector<qint64> codes[2];
    QString error;
    // Each workstation opens a connection of its own, so each save runs in its own connection's
    // transaction.
    const auto station = [&](int k) {
        try {
            auto db = openFirebird(b.location);
            for (int i = 0; i < n; ++i) {
                QElapsedTimer t;
                t.start();
                // A refused save is counted, and its time is still recorded by the push that
                // follows.
                try {
                    codes[k].push_back(saveCredit(*db, f, data, 100 + i));
                } catch (const DbError &) {
                    ++refused;
                }
                ms[k].push_back(msSince(t));
            }
        } catch (const TarvoError &e) {
            error = e.message();
        }
    };
    // Read before the threads start. A missing balance prints as an empty Money.
    const QString before = SaldoFornecedor::saldoAte(b.db, f.setor, f.cd, monthStart(data)).value_or(Money()).toPlainText();
    std::thread first(station, 0);
    std::thread second(station, 1);
    // Both threads are joined before any shared result is read.
    first.join();
    second.join();
    const QString name = QStringLiteral("supplier-balance-concurrent");
    // A station's error is rethrown only after both threads have ended.
    if (!error.isEmpty()) throw TarvoError(error);
    std::vector<double> all = ms[0];
    all.insert(all.end(), ms[1].begin(), ms[1].end());
    const qint64 written = qint64(codes[0].size() + codes[1].size());
    const qint64 expected = balanceFromMovements(b, f, monthStart(data));
    const std::optional<Money> after = SaldoFornecedor::saldoAte(b.db, f.setor, f.cd, monthStart(data));
    const bool exact = after && after->cents() == expected;
    // A refusal or a mismatched balance each count as one missed figure.
    if (refused > 0 || !exact) ++b.missed;
    // The multi-string arg fills %3 to %6 in order: the balance before, the balance after, the
    // expected balance, the verdict.
    b.note(name, QStringLiteral("%1 saves, %2 refused; balance %3 before, %4 after (%5 from the movements): %6")
                     .arg(2 * n)
                     .arg(refused.load())
                     .arg(before, after ? after->toPlainText() : QStringLiteral("(none)"),
                          Money::fromCents(expected).toPlainText(),
                          exact ? QStringLiteral("exact") : QStringLiteral("MISMATCH")));
    b.report(name, QStringLiteral("per save, two workstations at once"), all, QStringLiteral("ms"));
    // The codes saved by both stations are deleted, so the balance returns to its value before.
    deleteCredits(b.db, codes[0]);
    deleteCredits(b.db, codes[1]);
    b.note(name, QStringLiteral("%1 credits taken away again").arg(written));
}
REGISTER_MEASUREMENT(supplierBalanceConcurrent, "supplier-balance-concurrent",
                     "credits for one supplier and month saved by two workstations at once");

// The month rows behind SALDOFORNECEDOR and a fold of every month left in several rows.
void supplierBalanceFold(Bench &b)
{
    const QString name = QStringLiteral("supplier-balance-fold");
    // The month rows are counted before and after the fold.
    const auto rows = [&b] {
        return b.db.scalar(QStringLiteral("SELECT COUNT(*) FROM SALDOFORNECEDOR_MES")).toLongLong();
    };
    const qint64 before = rows();
    QElapsedTimer t;
    t.start();
    // The commit falls inside the timer, so the fold's figure includes it.
    DbTransaction tx(b.db);
    const qint64 folded = b.db.scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR")).toLongLong();
    tx.commit();
    const double ms = msSince(t);
    b.note(name, QStringLiteral("month rows: %1 before, %2 after; months folded: %3")
                     .arg(before)
                     .arg(rows())
                     .arg(folded));
    // A single value, so the median, p99 and first are the same number.
    b.report(name, QStringLiteral("fold of every month"), {ms}, QStringLiteral("ms"));
}
REGISTER_MEASUREMENT(supplierBalanceFold, "supplier-balance-fold",
                     "the month rows behind the balances and a fold of them");

// ------------------------------------------------------------------ the database

// Forced writes make every page write wait for the disk: right for the data of a town
// hall, needless while a throwaway database is filled.
void setForcedWrites(const DbLocation &loc, bool on)
{
    // Attaching with the force-write tag sets the database's flag as part of the attach; the
    // connection is detached right after.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), loc.user.toUtf8());
    add(char(isc_dpb_password), loc.password.toUtf8());
    // The value is one byte: 1 for on, 0 for off.
    add(char(isc_dpb_force_write), QByteArray(1, on ? 1 : 0));
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray path = QFile::encodeName(loc.database);
    if (isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData()))
        throw DbError(QStringLiteral("cannot set forced writes on %1").arg(loc.database),
                      int(isc_sqlcode(status)));
    isc_detach_database(status, &db);
}

void printCounts(Db &db)
{
    QStringList parts;
    // Each table name is pasted into its count query, one query per table.
    for (const QString &table :
         {QStringLiteral("SETOR"), QStringLiteral("USUARIO"), QStringLiteral("FORNECEDOR"),
          QStringLiteral("GRUPOATIV"), QStringLiteral("ATIVIDADE"), QStringLiteral("RECURSO"),
          QStringLiteral("BENEFICIARIO"), QStringLiteral("AUTORIZACAO"),
          QStringLiteral("LANCAMENTO"), QStringLiteral("LANCAMENTOCREDITO")})
        parts << QStringLiteral("%1 %2").arg(table).arg(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong());
    out() << "rows: " << parts.join(QStringLiteral(", ")) << Qt::endl;
    QStringList perSetor;
    // ITENS counts the entries that have a CDAUTORIZACAO.
    for (const QVariantMap &r : db.rows(QStringLiteral(
             "SELECT CDSETOR, COUNT(*) AS N, SUM(IIF(CDAUTORIZACAO IS NULL, 0, 1)) AS ITENS "
             "FROM LANCAMENTO GROUP BY CDSETOR ORDER BY CDSETOR")))
        perSetor << QStringLiteral("%1: %2 (%3 requisition items)")
                        .arg(r.value(QStringLiteral("CDSETOR")).toLongLong())
                        .arg(r.value(QStringLiteral("N")).toLongLong())
                        .arg(r.value(QStringLiteral("ITENS")).toLongLong());
    out() << "entries per secretariat: " << perSetor.join(QStringLiteral(", ")) << Qt::endl;
    // GEN_ID with 0 reads a generator without moving it. With no entries, the MAX is null, and the
    // whole joined text is null.
    out() << "generators: "
          << db.scalar(QStringLiteral(
                           "SELECT 'GEN_LANCAMENTO ' || GEN_ID(GEN_LANCAMENTO, 0) || "
                           "' (highest code ' || (SELECT MAX(CDLANCAMENTO) FROM LANCAMENTO) || "
                           "'), GEN_AUTORIZACAO ' || GEN_ID(GEN_AUTORIZACAO, 0) || "
                           "', GEN_LANCAMENTOCRED ' || GEN_ID(GEN_LANCAMENTOCRED, 0) "
                           "FROM RDB$DATABASE"))
                 .toString()
          << Qt::endl;
}

// ------------------------------------------------------------------ panoramic report

// The general panoramic report of the largest secretariat, on the screen itself (offscreen):
// Buscar over the last year and over all five, then, on the five years, the supplier moved
// into the rows under the activity and back, and two months filtered out and back; the
// memory the open screen holds with the largest of those views.
void panoramic(Bench &b)
{
    const QString name = QStringLiteral("panoramic");
    // Set before the screen is built, so the screen starts from the largest secretariat.
    gCodSetor = b.setor;
    // Read before the screen exists, so everything it holds counts toward the growth.
    const qint64 before = settledResidentKb();
    TFrmRelPanoramico tela(TipoPanoramico::Geral, &b.db);
    tela.resize(1366, 768);
    tela.show();
    // Lets the window's show and layout events run before anything is timed.
    QCoreApplication::processEvents();
    PivotView *pivot = tela.pivot();
    // Looked up once; the moves and filters below use these indexes.
    const int fornecedor = pivot->cube().dimensionIndex(QStringLiteral("fornecedor"));
    const int mes = pivot->cube().dimensionIndex(QStringLiteral("Mes"));
    const QDate fim = ScaleData::lastDay();
    const std::pair<QDate, QString> periodos[] = {{b.yearStart, QStringLiteral("Buscar, one year")},
                                                  {ScaleData::firstDay(), QStringLiteral("Buscar, five years")}};
    // The five-year period runs last, so the cube holds five years when the moves and filters
    // below run.
    for (const auto &[inicio, what] : periodos) {
        tela.edit_inicial()->setDate(inicio);
        tela.edit_final()->setDate(fim);
        std::vector<double> ms, cpu;
        for (int r = 0; r < b.runs; ++r) {
            const double cpu0 = threadCpuMs();
            QElapsedTimer t;
            t.start();
            // Called directly, not through the event queue, so only the search itself is timed.
            tela.bt_buscarClick();
            ms.push_back(msSince(t));
            cpu.push_back(threadCpuMs() - cpu0);
        }
        const bool cinco = inicio == ScaleData::firstDay();
        // One year is held to a median of 500 ms, five years to 2500 ms.
        b.report(name, what, ms, QStringLiteral("ms"), cinco ? 2500 : 500);
        b.report(name, what + QStringLiteral(", CPU time of the thread"), cpu, QStringLiteral("ms"));
    }
    const PivotCube &cube = pivot->cube();
    b.note(name, QStringLiteral("five years: %1 facts for %2 entries")
                     .arg(cube.factCount())
                     .arg(cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).weight));

    std::vector<double> into, back, filter, unfilter;
    // Every run ends as it began: supplier back among the spares and no filter. Each run therefore
    // starts from the same view.
    for (int r = 0; r < b.runs; ++r) {
        QElapsedTimer t;
        t.start();
        pivot->moveDimension(fornecedor, PivotArea::Rows);
        into.push_back(msSince(t));
        t.restart();
        pivot->moveDimension(fornecedor, PivotArea::Spare);
        back.push_back(msSince(t));
        t.restart();
        // Members are excluded by their display text.
        pivot->setExcludedMembers(mes, {QStringLiteral("Janeiro 2024"), QStringLiteral("Fevereiro 2024")});
        filter.push_back(msSince(t));
        t.restart();
        pivot->clearFilter(mes);
        unfilter.push_back(msSince(t));
    }
    b.report(name, QStringLiteral("supplier into the rows under the activity (five years)"), into,
             QStringLiteral("ms"), 100);
    b.report(name, QStringLiteral("supplier back to the spare list"), back, QStringLiteral("ms"), 100);
    b.report(name, QStringLiteral("two months filtered out"), filter, QStringLiteral("ms"), 100);
    b.report(name, QStringLiteral("filter dropped"), unfilter, QStringLiteral("ms"), 100);

    // The supplier is left nested, the largest of the views, while the memory is read.
    pivot->moveDimension(fornecedor, PivotArea::Rows);
    QCoreApplication::processEvents();
    // The growth since before the screen was built is held to 300 MB.
    b.report(name, QStringLiteral("resident memory of the open screen, suppliers nested (five years)"),
             {double(settledResidentKb() - before) / 1024.0}, QStringLiteral("MB"), 300);
    tela.close();
}
REGISTER_MEASUREMENT(panoramic, "panoramic",
                     "the general panoramic report: Buscar over one and five years, a dimension "
                     "moved, months filtered, the open screen's memory");

} // namespace

int main(int argc, char **argv)
{
    // Fonts, the PDF writer and the screens measured whole want an application; no display
    // is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A widget application, because the panoramic report opens a real screen.
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures the program's operations on a database of a million entries."));
    parser.addHelpOption();
    const QCommandLineOption dbOpt(QStringLiteral("database"),
                                   QStringLiteral("Database file; built when absent, used as it "
                                                  "is when present (default: scale.fdb beside "
                                                  "the program)."),
                                   QStringLiteral("file"));
    const QCommandLineOption rebuildOpt(QStringLiteral("rebuild"),
                                        QStringLiteral("Build the database again."));
    const QCommandLineOption schemaOpt(
        QStringLiteral("schema"),
        QStringLiteral("Schema script (default: schema.sql beside the program)."),
        QStringLiteral("file"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"),
                                     QStringLiteral("Runs of each measurement."),
                                     QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption callsOpt(
        QStringLiteral("calls"),
        QStringLiteral("Calls of the limit check (a tenth as many saves)."), QStringLiteral("n"),
        QStringLiteral("1000"));
    const QCommandLineOption onlyOpt(
        QStringLiteral("only"),
        QStringLiteral("Comma-separated measurements to run (--list names them)."),
        QStringLiteral("names"));
    const QCommandLineOption listOpt(QStringLiteral("list"),
                                     QStringLiteral("Name the measurements."));
    const QCommandLineOption buildOnlyOpt(QStringLiteral("build-only"),
                                          QStringLiteral("Build the database and stop."));
    parser.addOptions(
        {dbOpt, rebuildOpt, schemaOpt, runsOpt, callsOpt, onlyOpt, listOpt, buildOnlyOpt});
    parser.process(app);

    // Lists the registered measurements and exits before any database is touched.
    if (parser.isSet(listOpt)) {
        for (const Measurement &m : registry())
            out() << m.name << "  " << m.what << Qt::endl;
        return 0;
    }
    // An empty list means every measurement runs.
    QStringList only = parser.value(onlyOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Names are checked before the database is opened or built, so a mistyped name stops at once
    // with status 2.
    for (const QString &n : only) {
        if (std::none_of(registry().begin(), registry().end(),
                         [&](const Measurement &m) { return n == QLatin1String(m.name); })) {
            out() << "unknown measurement " << n << " (--list names them)" << Qt::endl;
            return 2;
        }
    }

    DbLocation location;
    // Made absolute, so the messages and the attach use the same full path.
    location.database = QFileInfo(parser.isSet(dbOpt) ? parser.value(dbOpt)
                                                      : QCoreApplication::applicationDirPath() +
                                                            QStringLiteral("/scale.fdb"))
                            .absoluteFilePath();
    try {
        // A database file that cannot be removed stops the program with status 1, so an old file
        // is never taken for a rebuilt one.
        if (parser.isSet(rebuildOpt) && QFile::exists(location.database) &&
            !QFile::remove(location.database)) {
            out() << "cannot remove " << location.database << Qt::endl;
            return 1;
        }
        const bool build = !QFile::exists(location.database);
        if (build) {
            const QString schemaPath =
                parser.isSet(schemaOpt)
                    ? parser.value(schemaOpt)
                    : QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql");
            QFile schemaFile(schemaPath);
            if (!schemaFile.open(QIODevice::ReadOnly)) {
                out() << "cannot read schema script " << schemaPath << Qt::endl;
                return 1;
            }
            out() << "building " << QDir::toNativeSeparators(location.database) << Qt::endl;
            QElapsedTimer t;
            t.start();
            try {
                // Forced writes are turned off only for the filling, after the schema has been
                // created.
                createDatabase(location, QString::fromUtf8(schemaFile.readAll()));
                setForcedWrites(location, false);
                {
                    // The inner scope closes the filling connection before the flag is set back
                    // on.
                    auto db = openFirebird(location);
                    const ScaleData::Totals totals = ScaleData::build(
                        *db, [&](const QString &step) { out() << "  " << step << Qt::endl; });
                    out() << "built in " << fixed(msSince(t) / 1000.0, 1)
                          << " s: " << totals.entries << " entries, " << totals.requisitions
                          << " requisitions, " << totals.credits << " credits" << Qt::endl;
                }
                // Measured as the town hall would run it.
                setForcedWrites(location, true);
            } catch (...) {
                // A half-built file would be taken for a whole one next time.
                QFile::remove(location.database);
                // Rethrown after the removal, so the outer catch reports it.
                throw;
            }
        }
        // The size in whole MB, built now or found from an earlier run.
        out() << "database: " << QDir::toNativeSeparators(location.database) << ", "
              << fixed(double(QFileInfo(location.database).size()) / 1048576.0, 0) << " MB"
              << (build ? "" : " (as built earlier)") << Qt::endl;

        auto db = openFirebird(location);
        printCounts(*db);
        // With --build-only the program stops after printing the counts.
        if (parser.isSet(buildOnlyOpt)) return 0;

        // Aggregate initialisation sets the connection and location; the other fields keep their
        // defaults until the lines below.
        Bench bench{*db, location};
        // Both values are kept at least 1: an unreadable option gives 0 from toInt.
        bench.runs = std::max(1, parser.value(runsOpt).toInt());
        bench.calls = std::max(1, parser.value(callsOpt).toInt());
        bench.setor = ScaleData::largestSecretariat();
        // The first day of the last year, which the year lists and panoramic start from.
        bench.yearStart = QDate(ScaleData::lastDay().year(), 1, 1);
        // A temporary connection reads the flag and is detached at the end of the statement.
        out() << "runs: " << bench.runs << ", limit checks: " << bench.calls << "; forced writes "
              << (FbConnection(location).forcedWrites() ? "on" : "off") << "; " << loadAverage()
              << "; resident set " << fixed(double(residentKb()) / 1024.0, 0) << " MB" << Qt::endl;
        // Measurements run in the order they are defined in this file, filtered by --only.
        for (const Measurement &m : registry()) {
            if (!only.isEmpty() && !only.contains(QLatin1String(m.name))) continue;
            out() << "-- " << m.name << ": " << m.what << Qt::endl;
            m.run(bench);
        }
        // The missed count sums every target exceeded and every balance mismatch across the
        // measurements run.
        out() << (bench.missed
                      ? QStringLiteral("%1 figure(s) missed their target").arg(bench.missed)
                      : QStringLiteral("every figure within its target"))
              << "; " << loadAverage() << Qt::endl;
    } catch (const TarvoError &e) {
        // Any error that reaches here ends the remaining measurements with status 1.
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
