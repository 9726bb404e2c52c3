// Several workstations on one database through a Firebird server over TCP: the schema made
// remotely, what one connection writes another reads, accented text, key clashes, codes.

#include "platform/Db.h"
#include "platform/DbCreate.h"
#include "platform/Errors.h"
#include "platform/Money.h"
#include "support/TestDb.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <barrier>
#include <cstdio>
#include <vector>

namespace {

// Returns the single value of the statement as a qint64; every caller passes a COUNT(*) query.
qint64 count(Db &db, const QString &sql, const SqlParams &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// When this is the first argument, main runs runWorker instead of the tests, which lets one
// executable act as both.
const char *const kWorkerArg = "--worker";

// One workstation in its own process: draws entry codes and saves an entry with each,
// printing the codes it saved.
int runWorker(const QStringList &args)
{
    // Three arguments are needed: the server-side database path, the worker number and the entry
    // count. Any other number of arguments prints the usage and exits with 2.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s DBPATH WORKER COUNT\n", kWorkerArg);
        return 2;
    }
    const QString path = args.at(0);
    const int worker = args.at(1).toInt();
    const int n = args.at(2).toInt();
    try {
        // The path is the one the server knows; TestServer::location turns it into a server
        // connection.
        auto db = openFirebird(TestServer::location(path));
        for (int i = 0; i < n; ++i) {
            // Each entry gets its own transaction, so drawing the code and inserting the row with
            // it are committed together.
            DbTransaction tx(*db);
            const qint64 code =
                db->scalar(QStringLiteral("SELECT CODIGO FROM INCREMENTA_CD_LANCAMENTO"))
                    .toLongLong();
            db->exec(
                QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DESCRICAO, VALOR, "
                               "DATA, DTSALDO) "
                               "VALUES (:CD, 1, :DESCRICAO, :VALOR, :DATA, :DTSALDO)"),
                {{QStringLiteral("CD"), code},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("ESTAÇÃO %1").arg(worker)},
                 {QStringLiteral("VALOR"), QVariant::fromValue(Money::fromCents(100 * worker + i))},
                 {QStringLiteral("DATA"), QDate(2026, 3, 1 + i % 28)},
                 {QStringLiteral("DTSALDO"), QDate(2026, 3, 1)}});
            tx.commit();
            // A code is printed only after its commit, so every line the parent reads is a code
            // that must be stored. The flush pushes each line into the pipe straight away.
            std::printf("%lld\n", code);
            std::fflush(stdout);
        }
    } catch (const TarvoError &e) {
        // Any TarvoError ends the worker with exit code 1; the parent shows this stderr text in
        // its failure message.
        std::fprintf(stderr, "worker %d: %s\n", worker, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace

class TstServerBasics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void schemaMadeOverTcp();
    void oneWritesOtherReads_data();
    void oneWritesOtherReads();
    void sameCodeFromTwoConnections_data();
    void sameCodeFromTwoConnections();
    void codeProceduresAcrossConnections_data();
    void codeProceduresAcrossConnections();
    void entriesFromSeveralProcesses();

private:
    // Made once: each case works on codes of its own.
    std::unique_ptr<ServerDb> m_db;
};

void TstServerBasics::initTestCase()
{
    const QString why = TestServer::problem();
    if (!why.isEmpty()) QFAIL(qPrintable(why));
    try {
        // One database serves every case; the secretariat 1 seeded here is what the FORNECEDOR
        // inserts and the workers' LANCAMENTO rows point at.
        m_db = std::make_unique<ServerDb>();
        auto db = m_db->connect();
        db->exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAÚDE')"));
    } catch (const TarvoError &e) {
        QFAIL(qPrintable(QStringLiteral("Firebird test server at %1 unusable: %2")
                             .arg(TestServer::address(), e.message())));
    }
}

void TstServerBasics::schemaMadeOverTcp()
{
    // The path is checked on this machine's file system.
    QVERIFY(QFileInfo::exists(m_db->path()));
    auto db = m_db->connect();
    // The protocol of the current attachment, read from the monitoring tables, shows that the
    // connection goes over TCP and not through a local link.
    QCOMPARE(db->scalar(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                 .toString()
                 .trimmed(),
             QStringLiteral("TCPv4"));
    // The database character set must be ISO8859_1; oneWritesOtherReads depends on this for its
    // one-byte-per-letter check.
    QCOMPARE(db->scalar(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"))
                 .toString()
                 .trimmed(),
             QStringLiteral("ISO8859_1"));

    // Every table and procedure of the script is there.
    QFile f(TestDb::schemaPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    int tables = 0, procedures = 0;
    // The schema script is split into statements, and the CREATE TABLE and CREATE PROCEDURE
    // statements are counted so the server's catalogue can be compared with them.
    for (const QString &s : splitSqlScript(QString::fromUtf8(f.readAll()))) {
        tables += s.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
        procedures += s.startsWith(QLatin1String("CREATE PROCEDURE"), Qt::CaseInsensitive);
    }
    QVERIFY(tables > 0);
    // Non-system relations with no view BLR are the user tables; their count must equal the
    // script's CREATE TABLE count.
    QCOMPARE(
        count(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                  "AND RDB$VIEW_BLR IS NULL")),
        tables);
    QCOMPARE(
        count(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0")),
        procedures);
}

void TstServerBasics::oneWritesOtherReads_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("cents");
    // Codes 10 to 13 stay clear of secretariat 1 and of the 100–1239 ranges used by
    // sameCodeFromTwoConnections.
    QTest::newRow("plain") << 10 << QStringLiteral("OBRAS") << qint64(0);
    QTest::newRow("accents") << 11 << QStringLiteral("AÇÃO É ÓTIMA") << qint64(123456);
    // Amounts of -1 cent and 999999999999999 cents test a negative value and a very large one on
    // the way through the server.
    QTest::newRow("Latin-1 letters")
        << 12 << QStringLiteral("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãçéêíóôõúü") << qint64(-1);
    QTest::newRow("Latin-1 signs")
        << 13 << QStringLiteral("Nº 5 ª § 10° ½ £ © «»") << qint64(999999999999999);
}

void TstServerBasics::oneWritesOtherReads()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(qint64, cents);

    auto a = m_db->connect();
    // Two separate attachments, so b sees only what a has committed.
    auto b = m_db->connect();
    const SqlParams key{{QStringLiteral("CD"), code}};
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE CDSETOR = :CD");

    DbTransaction tx(*a);
    a->exec(
        QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME, GASTOTOT) VALUES (:CD, :NOME, :GASTO)"),
        {{QStringLiteral("CD"), code},
         {QStringLiteral("NOME"), name},
         {QStringLiteral("GASTO"), QVariant::fromValue(Money::fromCents(cents))}});
    // Before the commit, the row a inserted must be invisible to b.
    QCOMPARE(count(*b, countSql, key), 0);
    tx.commit();
    QCOMPARE(count(*b, countSql, key), 1);

    const QVector<QVariantMap> rows = b->rows(
        QStringLiteral(
            "SELECT NOME, OCTET_LENGTH(NOME) AS BYTES, GASTOTOT FROM SETOR WHERE CDSETOR = :CD"),
        key);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("NOME")).toString(), name);
    // One byte a letter: the server stored the text in Latin-1, not as UTF-8 bytes.
    QCOMPARE(rows[0].value(QStringLiteral("BYTES")).toLongLong(), qint64(name.size()));
    QCOMPARE(rows[0].value(QStringLiteral("GASTOTOT")).value<Money>().cents(), cents);
    // The accented text as a parameter finds the row too.
    QCOMPARE(b->scalar(QStringLiteral("SELECT CDSETOR FROM SETOR WHERE NOME = :NOME"),
                       {{QStringLiteral("NOME"), name}})
                 .toInt(),
             code);
}

void TstServerBasics::sameCodeFromTwoConnections_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("insert");
    QTest::newRow("secretariat") << QStringLiteral("SETOR") << QStringLiteral("CDSETOR")
                                 << QStringLiteral(
                                        "INSERT INTO SETOR (CDSETOR, NOME) VALUES (:CD, :NOME)");
    QTest::newRow("supplier") << QStringLiteral("FORNECEDOR") << QStringLiteral("CDFORNECEDOR")
                              << QStringLiteral(
                                     "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) "
                                     "VALUES (:CD, :NOME, 1)");
}

void TstServerBasics::sameCodeFromTwoConnections()
{
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(QString, insert);

    // Both connections save the same code at the same moment, code after code; after each
    // clash each also saves a code of its own, which must survive whatever the clash did.
    constexpr int kFirstCode = 100, kClashes = 40;
    // Each vector has one slot per connection, and each lambda writes only to slot i.
    std::vector<int> wins(2);
    std::vector<QString> wrongRefusal(2);
    // The barrier holds two parties, so both connections reach each clash before either inserts.
    std::barrier together(2);
    const auto errors = TestServer::onConnections(m_db->location(), 2, [&](int i, Db &db) {
        const QString me = i == 0 ? QStringLiteral("ESTAÇÃO A") : QStringLiteral("ESTAÇÃO B");
        // A connection failing on its own code must not leave the other waiting for it.
        struct Leave
        {
            std::barrier<> &b;
            int left;
            ~Leave()
            {
                if (left > 0) b.arrive_and_drop();
            }
        } leave{together, kClashes};
        for (int k = 0; k < kClashes; ++k) {
            together.arrive_and_wait();
            // The decrement comes after arriving: once all 40 rounds are reached, left is 0 and
            // the destructor does nothing.
            --leave.left;
            try {
                DbTransaction tx(db);
                db.exec(insert,
                        {{QStringLiteral("CD"), kFirstCode + k}, {QStringLiteral("NOME"), me}});
                tx.commit();
                ++wins[size_t(i)];
            } catch (const DbError &e) {
                // A refusal with SQLCODE -803 is the expected loss in a clash. Any other refusal
                // is recorded, but only the first one per connection.
                if (e.sqlCode() != -803 && wrongRefusal[size_t(i)].isEmpty())
                    wrongRefusal[size_t(i)] =
                        QStringLiteral("SQLCODE %1: %2").arg(e.sqlCode()).arg(e.message());
            }
            // The own-code insert sits outside the try block, so any failure there ends this
            // connection's lambda and shows up in errors.
            DbTransaction own(db);
            db.exec(insert, {{QStringLiteral("CD"), kFirstCode + 1000 + 100 * i + k},
                             {QStringLiteral("NOME"), me}});
            own.commit();
        }
    });
    QVERIFY2(TestServer::failures(errors).isEmpty(), qPrintable(TestServer::failures(errors)));
    QVERIFY2(wrongRefusal[0].isEmpty(), qPrintable(wrongRefusal[0]));
    QVERIFY2(wrongRefusal[1].isEmpty(), qPrintable(wrongRefusal[1]));
    // Each clash went to exactly one of them.
    QCOMPARE(wins[0] + wins[1], kClashes);

    auto db = m_db->connect();
    // The table and key column come from the data row and are put into the text; only the bounds
    // and the name are parameters.
    const QString inRange = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN :LO AND :HI")
                                .arg(table, keyColumn);
    const QString byName = inRange + QStringLiteral(" AND NOME = :NOME");
    auto params = [&](int lo, int hi, const QString &nome = {}) {
        return SqlParams{
            {QStringLiteral("LO"), lo}, {QStringLiteral("HI"), hi}, {QStringLiteral("NOME"), nome}};
    };
    const int last = kFirstCode + kClashes - 1;
    // Exactly 40 rows in 100–139 means each clashed code was stored once.
    QCOMPARE(count(*db, inRange, params(kFirstCode, last)), kClashes);
    // Each clash kept the winner's row.
    QCOMPARE(count(*db, byName, params(kFirstCode, last, QStringLiteral("ESTAÇÃO A"))), wins[0]);
    QCOMPARE(count(*db, byName, params(kFirstCode, last, QStringLiteral("ESTAÇÃO B"))), wins[1]);
    // Each connection must have all 40 of its own codes: 1100–1199 for A and 1200–1299 for B.
    QCOMPARE(count(*db, byName,
                   params(kFirstCode + 1000, kFirstCode + 1099, QStringLiteral("ESTAÇÃO A"))),
             kClashes);
    QCOMPARE(count(*db, byName,
                   params(kFirstCode + 1100, kFirstCode + 1199, QStringLiteral("ESTAÇÃO B"))),
             kClashes);
}

void TstServerBasics::codeProceduresAcrossConnections_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::newRow("entries") << QStringLiteral("INCREMENTA_CD_LANCAMENTO");
    QTest::newRow("credits") << QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED");
    QTest::newRow("requisitions") << QStringLiteral("INCREMENTA_CD_AUTO");
}

void TstServerBasics::codeProceduresAcrossConnections()
{
    QFETCH(QString, procedure);
    // Four connections each draw 100 codes in each of two phases, which makes 800 codes in all.
    constexpr int kConnections = 4, kCalls = 100;
    const QString sql = QStringLiteral("SELECT CODIGO FROM ") + procedure;

    // Four workstations drawing at the same time, some of them rolling back afterwards.
    std::vector<QVector<qint64>> drawn(kConnections);
    const auto errors = TestServer::onConnections(m_db->location(), kConnections, [&](int i, Db &db) {
        for (int k = 0; k < kCalls; ++k) {
            DbTransaction tx(db);
            drawn[size_t(i)].append(db.scalar(sql).toLongLong());
            // Calls with k % 3 == 0 (0, 3, …, 99, which is 34 of the 100) are left uncommitted.
            // The codes they drew still count in the duplicate check below.
            if (k % 3 != 0) tx.commit();
        }
    });
    QVERIFY2(TestServer::failures(errors).isEmpty(), qPrintable(TestServer::failures(errors)));

    // And in strict turns, each holding its transaction open across the others' calls.
    std::vector<std::unique_ptr<Db>> conns;
    for (int i = 0; i < kConnections; ++i) {
        conns.push_back(m_db->connect());
        conns.back()->begin();
    }
    for (int k = 0; k < kCalls; ++k)
        for (int i = 0; i < kConnections; ++i)
            drawn[size_t(i)].append(conns[size_t(i)]->scalar(sql).toLongLong());
    for (auto &c : conns)
        c->commit();

    // Every code from both phases and all connections must be positive and unique, including the
    // ones drawn by uncommitted transactions.
    QSet<qint64> all;
    for (const QVector<qint64> &codes : drawn) {
        QCOMPARE(codes.size(), 2 * kCalls);
        for (qint64 c : codes) {
            QVERIFY2(c > 0, qPrintable(QStringLiteral("code %1").arg(c)));
            QVERIFY2(!all.contains(c),
                     qPrintable(QStringLiteral("code %1 handed out twice").arg(c)));
            all.insert(c);
        }
    }
}

void TstServerBasics::entriesFromSeveralProcesses()
{
    constexpr int kProcesses = 4, kEach = 50;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kProcesses; ++i) {
        procs.push_back(std::make_unique<QProcess>());
        // Starts this same executable with the worker flag; main sends those arguments to
        // runWorker.
        procs.back()->start(QCoreApplication::applicationFilePath(),
                            {QString::fromLatin1(kWorkerArg), m_db->path(), QString::number(i + 1),
                             QString::number(kEach)});
    }
    QSet<qint64> reported;
    for (int i = 0; i < kProcesses; ++i) {
        QProcess &p = *procs[size_t(i)];
        // Workers are waited on one after another, each with up to 120000 ms; the others keep
        // running in the meantime.
        QVERIFY2(p.waitForFinished(120000),
                 qPrintable(QStringLiteral("worker %1 did not finish").arg(i + 1)));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QStringLiteral("worker %1 failed: %2")
                                .arg(i + 1)
                                .arg(QString::fromLocal8Bit(p.readAllStandardError()))));
        // Each non-blank line must be a number. Across all workers no code may repeat, and each
        // worker must report exactly kEach codes.
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        int n = 0;
        for (const QByteArray &line : lines) {
            if (line.trimmed().isEmpty()) continue;
            bool ok = false;
            const qint64 code = line.trimmed().toLongLong(&ok);
            QVERIFY2(ok, line.constData());
            QVERIFY2(!reported.contains(code),
                     qPrintable(QStringLiteral("code %1 saved twice").arg(code)));
            reported.insert(code);
            ++n;
        }
        QCOMPARE(n, kEach);
    }

    auto db = m_db->connect();
    QSet<qint64> stored;
    // Only the worker rows carry a description starting with ESTAÇÃO, so these are the rows to
    // compare with the printed codes.
    for (const QVariantMap &r : db->rows(QStringLiteral(
             "SELECT CDLANCAMENTO FROM LANCAMENTO WHERE DESCRICAO STARTING WITH 'ESTAÇÃO'")))
        stored.insert(r.value(QStringLiteral("CDLANCAMENTO")).toLongLong());
    QCOMPARE(stored.size(), kProcesses * kEach);
    // The stored set must equal the reported set: every printed code is in the table, and the
    // table holds nothing the workers did not report.
    QCOMPARE(stored, reported);
    // The description "ESTAÇÃO n" identifies each worker; each must own exactly 50 rows.
    for (int i = 1; i <= kProcesses; ++i)
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO WHERE DESCRICAO = :D"),
                       {{QStringLiteral("D"), QStringLiteral("ESTAÇÃO %1").arg(i)}}),
                 kEach);
}

int main(int argc, char **argv)
{
    // The application object comes first so that arguments() is available. mid(2) drops the
    // program name and the flag, leaving the worker's three arguments.
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kWorkerArg) == 0) return runWorker(app.arguments().mid(2));
    // Without the flag, the process runs the test cases.
    TstServerBasics tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_server_basics.moc"
