// bench_server: several workstations saving entries through a Firebird server over the
// loopback, and what a restarted server costs the program. It starts a private server with
// scripts/fbserver.sh (its own folder, port and password), makes a database there from the
// schema script and measures:
//   - saves per second with one workstation and with four (each its own connection and
//     thread), on different activities and on one activity (all waiting for the same limit
//     lock), each save as the entry screen saves (code, limit check, post, apply, commit);
//   - each save's time under that contention (median, p99);
//   - the reconnect: the first read after the server was restarted, and a read while it is
//     down (how long the user waits for the error).
// Figures, not tests: nothing here is held to a target.

#include "BenchSupport.h"
#include "movements/LimiteAtividade.h"
#include "platform/ClientDataSet.h"
#include "platform/Db.h"
#include "platform/DbCreate.h"
#include "platform/Errors.h"
#include "platform/Money.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ibase.h>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Nanoseconds to milliseconds as a double, so 1,500,000 ns gives 1.5.
double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Two decimals below 10 and one from 10 up, so 3.456 prints "3.46" and 12.34 prints "12.3".
QString fixed(double v) { return QString::number(v, 'f', v < 10 ? 2 : 1); }

// "median X ms, p99 Y ms (n=N)"
QString spread(std::vector<double> ms)
{
    // Without this guard the p99 index below would be ceil(0) - 1, which wraps round to a huge
    // size_t.
    if (ms.empty())
        return QStringLiteral("no values");
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // An odd n takes the middle value; an even n averages the two middle ones, so n=4 averages
    // ms[1] and ms[2].
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    // Nearest-rank percentile: n=50 gives ceil(49.5)=50 and index 49, the maximum, so below 100
    // values p99 equals max; n=1 gives ceil(0.99)=1 and index 0.
    const double p99 = ms[size_t(std::ceil(0.99 * double(n))) - 1];
    return QStringLiteral("median %1 ms, p99 %2 ms, max %3 ms (n=%4)")
        .arg(fixed(median), fixed(p99), fixed(ms.back()))
        .arg(n);
}

// Wraps one private server living in a temporary folder that is handed to the script on every
// call. The constructor starts it and reads back the address and password files the script left in
// that folder, and the destructor stops it. m_dir is a member, so it exists before the constructor
// body runs and is removed only after the destructor body has stopped the server.
class Server
{
public:
    // The order matters: the address and password files can only be read once "start" has written
    // them.
    Server(const QString &script) : m_script(script)
    {
        if (!m_dir.isValid())
            throw TarvoError(QStringLiteral("cannot make a temporary folder"));
        run(QStringLiteral("start"));
        m_address = read(QStringLiteral("address"));
        m_password = read(QStringLiteral("password"));
    }
    // Swallows every exception, because a throw from a destructor during unwinding would terminate
    // the program; a failed stop goes unreported.
    ~Server()
    {
        try {
            run(QStringLiteral("stop"));
        } catch (...) {
        }
    }
    // Runs "bash script action folder". The channels are merged so the error text holds both
    // stdout and stderr. A timeout of 60 s, a crash or a non-zero exit code each throw.
    void run(const QString &action)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {m_script, action, m_dir.path()});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw TarvoError(QStringLiteral("fbserver.sh %1: %2")
                                 .arg(action, QString::fromLocal8Bit(p.readAll())));
    }
    // Joins the server address and a path under data/ with ':', e.g.
    // "<address>:<folder>/data/bench.fdb". The user is left as DbLocation's default.
    DbLocation location(const QString &file) const
    {
        DbLocation loc;
        loc.database = m_address + QLatin1Char(':') + m_dir.filePath(QStringLiteral("data/") + file);
        loc.password = m_password;
        return loc;
    }
    QString address() const { return m_address; }

private:
    // A missing or unreadable file yields an empty string rather than an error; trimmed() drops
    // the script's trailing newline.
    QString read(const QString &name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    QString m_script;
    QTemporaryDir m_dir;
    QString m_address, m_password;
};

// As bench_scale does for its throwaway database.
void forcedWritesOff(const DbLocation &loc)
{
    // Database parameter buffer: a version byte, then clusters of tag, one length byte and the
    // value.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), loc.user.toUtf8());
    add(char(isc_dpb_password), loc.password.toUtf8());
    // A force_write cluster whose value is a single zero byte asks for asynchronous writes. The
    // attach itself applies the setting, so nothing more is needed before detaching.
    add(char(isc_dpb_force_write), QByteArray(1, 0));
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray path = loc.database.toUtf8();
    // A non-zero return means failure; the SQL code taken from the status vector goes into the
    // DbError.
    if (isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData()))
        throw DbError(QStringLiteral("cannot switch forced writes off"), int(isc_sqlcode(status)));
    isc_detach_database(status, &db);
}

// Workstations use activity 1 + w % 4, so this must match the number of ATIVIDADE rows seed()
// inserts.
constexpr int kActivities = 4;
// Saves fall on kMonth.addDays(i % 28), so every entry is in May. The list query asks for DATA >=
// June 1, so its open fetches none of the entries this program writes.
const QDate kMonth(2026, 5, 1);

// Inserts, in one transaction, the sector, user, four activities, supplier and resource whose
// codes save() puts into every entry.
void seed(Db &db)
{
    DbTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAÚDE')"));
    db.exec(QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, NOME, CDSETOR, LOGIN, SENHA) VALUES (1, 'ANA', 1, 'ANA', 'X')"));
    for (int a = 1; a <= kActivities; ++a)
        db.exec(QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, GASTOTOT) "
                               "VALUES (:A, :N, 1, 100000000)"),
                {{QStringLiteral("A"), a}, {QStringLiteral("N"), QStringLiteral("ATIVIDADE %1").arg(a)}});
    db.exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'PAPELARIA', 1)"));
    db.exec(QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME, CDSETOR) VALUES (1, 'FUNDEB', 1)"));
    tx.commit();
}

// One save as the entry screen does it; returns false when it was not written.
bool save(Db &db, ClientDataSet &list, int activity, int i)
{
    // A fresh code is fetched for every save before the row is built; the same code is also passed
    // as p.excluir.
    const qint64 code = db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
    // Cycles over 28 days: i=30 gives addDays(2), May 3.
    const QDate date = kMonth.addDays(i % 28);
    // i=0 gives 100 cents and i=299 gives 100 + 2093 = 2193 cents, so values repeat every 300
    // saves.
    const Money value = Money::fromCents(100 + 7 * (i % 300));
    list.append();
    list.setValue(QStringLiteral("CDLANCAMENTO"), code);
    list.setValue(QStringLiteral("CDSETOR"), 1);
    list.setValue(QStringLiteral("CDUSUARIO"), 1);
    list.setValue(QStringLiteral("DATA"), date);
    list.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("MATERIAL DE EXPEDIENTE"));
    list.setValue(QStringLiteral("VALOR"), QVariant::fromValue(value));
    list.setValue(QStringLiteral("CDATIVIDADE"), activity);
    list.setValue(QStringLiteral("CDFORNECEDOR"), 1);
    list.setValue(QStringLiteral("CDRECURSO"), 1);
    list.setValue(QStringLiteral("DTSALDO"), kMonth);
    LimiteAtividade::Pedido p;
    p.cdAtividade = activity;
    p.data = date;
    p.valor = value;
    p.excluir = code;
    p.cdSetor = 1;
    // The callback posts the pending row if it is still being edited, applies it, and reports
    // whether the apply succeeded.
    const auto r = LimiteAtividade::grava(db, true, p, [&list] {
        if (list.isEditing())
            list.post();
        return list.applyUpdates().ok();
    });
    // On success the applied row is marked. Otherwise the edit is cancelled and the pending
    // updates dropped, so the next append starts from an unchanged list.
    if (r == LimiteAtividade::Resultado::Gravado) {
        list.markApplied();
        return true;
    }
    list.cancel();
    list.cancelUpdates();
    return false;
}

// Wall-clock seconds for a whole run, the saved and failed counts, and each save's time in ms
// across all workstations.
struct Run
{
    double seconds = 0;
    int saved = 0;
    int failed = 0;
    std::vector<double> ms;
};

// n workstations save `each` entries at once; sameActivity puts them all on activity 1.
Run workstations(const DbLocation &loc, int n, int each, bool sameActivity)
{
    Run r;
    // One slot per workstation, so threads write only their own slot and need no locks.
    std::vector<std::vector<double>> times(static_cast<size_t>(n));
    std::vector<int> saved(static_cast<size_t>(n)), failed(static_cast<size_t>(n));
    std::vector<QString> errors(static_cast<size_t>(n));
    // ready counts the n threads plus main. go releases them all at once, so connecting and
    // opening stay outside the timed part.
    std::latch ready(n + 1), go(1);
    std::vector<std::thread> threads;
    for (int w = 0; w < n; ++w) {
        threads.emplace_back([&, w] {
            std::unique_ptr<Db> db;
            std::unique_ptr<ClientDataSet> list;
            // A failed connection is recorded, but the thread still counts down ready below;
            // otherwise main would wait forever. It then returns because list is null.
            try {
                db = openFirebird(loc);
                list = std::make_unique<ClientDataSet>();
                list->setDb(db.get());
                list->setCommandText(QStringLiteral("SELECT * FROM LANCAMENTO WHERE CDSETOR = :CODSETOR AND DATA >= :DATA ORDER BY DATA"));
                list->setUpdateTable(QStringLiteral("LANCAMENTO"));
                list->setParam(QStringLiteral("CODSETOR"), 1);
                list->setParam(QStringLiteral("DATA"), kMonth.addMonths(1));
                list->open();
            } catch (const TarvoError &e) {
                errors[size_t(w)] = e.message();
            }
            ready.count_down();
            go.wait();
            if (!list)
                return;
            // For 4 workstations on different activities, w = 0..3 map to activities 1..4.
            const int activity = sameActivity ? 1 : 1 + w % kActivities;
            try {
                for (int i = 0; i < each; ++i) {
                    QElapsedTimer t;
                    t.start();
                    // w*each + i gives each workstation its own range (each=200, w=1 gives
                    // 200..399), so dates and values differ between them.
                    const bool ok = save(*db, *list, activity, w * each + i);
                    times[size_t(w)].push_back(msSince(t));
                    ++(ok ? saved : failed)[size_t(w)];
                }
            } catch (const TarvoError &e) {
                errors[size_t(w)] = e.message();
            }
        });
    }
    // Main is the (n+1)th arrival. It waits until every thread has connected or failed, starts the
    // clock, then releases go.
    ready.arrive_and_wait();
    QElapsedTimer t;
    t.start();
    go.count_down();
    for (std::thread &th : threads)
        th.join();
    // Measured until the slowest workstation finishes.
    r.seconds = msSince(t) / 1000.0;
    for (int w = 0; w < n; ++w) {
        r.saved += saved[size_t(w)];
        r.failed += failed[size_t(w)];
        r.ms.insert(r.ms.end(), times[size_t(w)].begin(), times[size_t(w)].end());
        if (!errors[size_t(w)].isEmpty())
            out() << "  workstation " << w << " stopped: " << errors[size_t(w)] << Qt::endl;
    }
    return r;
}

// saves/s is saved divided by seconds: 800 saves in 4.0 s prints 200.0.
void report(const QString &name, const Run &r)
{
    out() << name << ": " << r.saved << " saved"
          << (r.failed ? QStringLiteral(", %1 not saved").arg(r.failed) : QString()) << " in "
          << fixed(r.seconds) << " s = " << fixed(double(r.saved) / r.seconds)
          << " saves/s; each save " << spread(r.ms) << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Saves through a private Firebird server by one and by four workstations, "
                       "and the reconnect after a server restart."));
    parser.addHelpOption();
    const QCommandLineOption savesOpt(QStringLiteral("saves"),
                                      QStringLiteral("Saves per workstation (default 200)."),
                                      QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption restartsOpt(QStringLiteral("restarts"),
                                         QStringLiteral("Server restarts measured (default 5)."),
                                         QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption asyncOpt(QStringLiteral("no-forced-writes"),
                                      QStringLiteral("Commits do not wait for the disk."));
    const QCommandLineOption scriptOpt(
        QStringLiteral("fbserver-script"),
        QStringLiteral("The server script (default: ../scripts/fbserver.sh from the program)."),
        QStringLiteral("file"));
    const QCommandLineOption schemaOpt(
        QStringLiteral("schema"), QStringLiteral("Schema script (default: schema.sql beside the program)."),
        QStringLiteral("file"));
    parser.addOptions({savesOpt, restartsOpt, asyncOpt, scriptOpt, schemaOpt});
    parser.process(app);
    // toInt() returns 0 for non-numeric text, so a bad or zero value becomes 1.
    const int saves = std::max(1, parser.value(savesOpt).toInt());
    const int restarts = std::max(1, parser.value(restartsOpt).toInt());
    const QString script = parser.isSet(scriptOpt)
                               ? parser.value(scriptOpt)
                               : QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("../scripts/fbserver.sh"));
    QFile schema(parser.isSet(schemaOpt)
                     ? parser.value(schemaOpt)
                     : QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql"));
    // Checked before the server starts, so a bad schema path fails without launching one.
    if (!schema.open(QIODevice::ReadOnly)) {
        out() << "cannot read the schema script " << schema.fileName() << Qt::endl;
        return 1;
    }
    try {
        // The server is scoped to the try block; its destructor stops it on a normal end and on an
        // error alike.
        Server server(QFileInfo(script).absoluteFilePath());
        const DbLocation loc = server.location(QStringLiteral("bench.fdb"));
        createDatabase(loc, QString::fromUtf8(schema.readAll()));
        {
            // This connection is released at the end of the block, before forcedWritesOff and the
            // runs.
            auto db = openFirebird(loc);
            seed(*db);
        }
        if (parser.isSet(asyncOpt))
            forcedWritesOff(loc);
        out() << "server " << server.address() << " (loopback), forced writes "
              << (parser.isSet(asyncOpt) ? "off" : "on") << "; " << loadAverage() << Qt::endl;

        // Warm the server's cache and the program's first statements.
        workstations(loc, 1, 20, true);
        // The runs go in a fixed order: one alone, four on separate activities, four on activity
        // 1, then one alone again.
        report(QStringLiteral("1 workstation"), workstations(loc, 1, saves, true));
        report(QStringLiteral("4 workstations, 4 activities"), workstations(loc, 4, saves, false));
        report(QStringLiteral("4 workstations, 1 activity (contended limit)"),
               workstations(loc, 4, saves, true));
        // Once more alone, to tell the order of the runs from their figures.
        report(QStringLiteral("1 workstation, again"), workstations(loc, 1, saves, true));

        // The reconnect.
        auto db = openFirebird(loc);
        const QString probe = QStringLiteral("SELECT COUNT(*) FROM SETOR");
        // Establishes the connection before the loop, so the first stop hits a live connection.
        db->scalar(probe);
        std::vector<double> afterRestart, whileDown, restartScript;
        for (int i = 0; i < restarts; ++i) {
            // Only DbConnectionError is timed. If the read succeeds, a line is printed and no
            // value recorded, so whileDown can hold fewer than `restarts` values.
            server.run(QStringLiteral("stop"));
            QElapsedTimer t;
            t.start();
            try {
                db->scalar(probe);
                out() << "  a read with the server down did not fail" << Qt::endl;
            } catch (const DbConnectionError &) {
                whileDown.push_back(msSince(t));
            }
            // Times the script's restart alone, kept apart from the program's reconnect.
            t.restart();
            server.run(QStringLiteral("restart"));
            restartScript.push_back(msSince(t));
            t.restart();
            // The same Db object is reused, so this timed read includes whatever reconnect it
            // performs after the outage.
            db->scalar(probe);
            afterRestart.push_back(msSince(t));
            // And with the program unaware: the server restarted between two reads.
            server.run(QStringLiteral("stop"));
            server.run(QStringLiteral("restart"));
            t.restart();
            db->scalar(probe);
            afterRestart.push_back(msSince(t));
        }
        out() << "first read after a server restart (reconnect and read): " << spread(afterRestart) << Qt::endl;
        out() << "a read while the server is down (until the error): " << spread(whileDown) << Qt::endl;
        out() << "server restart itself (fbserver.sh restart, not the program's): "
              << spread(restartScript) << Qt::endl;
        // Load average printed again so it can be compared with the one taken before the runs.
        out() << loadAverage() << Qt::endl;
    } catch (const TarvoError &e) {
        // Any TarvoError ends the program with exit code 1 after the Server destructor has tried
        // to stop the server.
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
