// Backing up a database on the server with gbak and restoring it to a new file, with the
// command lines the deployment guide gives.

#include "platform/Db.h"
#include "platform/Errors.h"
#include "platform/Money.h"
#include "support/TestServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs gbak; returns its output when it fails, empty when it succeeded.
QString gbak(const QStringList &args)
{
    // Stdout and stderr are merged into one channel, so a failure message carries whatever gbak
    // wrote to either of them.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gbak"), args);
    if (!p.waitForStarted()) return QStringLiteral("gbak did not start: ") + p.errorString();
    // The wait is 300000 ms, which is five minutes; running out of time returns a message, so the
    // caller counts it as a failure like any other.
    if (!p.waitForFinished(300000)) return QStringLiteral("gbak did not finish");
    const QString out = QString::fromLocal8Bit(p.readAll());
    // A crash or kill counts as a failure even when the exit code reads 0, because the exit status
    // is checked first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("gbak %1 exited with %2: %3")
            .arg(args.join(' '))
            .arg(p.exitCode())
            .arg(out);
    // An empty string is the only success value; each caller checks it with isEmpty and prints the
    // text otherwise.
    return QString();
}

// Each SETOR row becomes one string "code name cents", in CDSETOR order, so two databases can be
// compared as string lists. For example, code 1, name SAÚDE and 12345.67 give "1 SAÚDE 1234567".
QStringList rowsOf(Db &db)
{
    QStringList out;
    for (const QVariantMap &r :
         db.rows(QStringLiteral("SELECT CDSETOR, NOME, GASTOTOT FROM SETOR ORDER BY CDSETOR")))
        out << QStringLiteral("%1 %2 %3")
                   .arg(r.value(QStringLiteral("CDSETOR")).toInt())
                   .arg(r.value(QStringLiteral("NOME")).toString())
                   .arg(r.value(QStringLiteral("GASTOTOT")).value<Money>().cents());
    return out;
}

} // namespace

class TstServerBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backupAndRestore();
};

void TstServerBackup::initTestCase()
{
    const QString why = TestServer::problem();
    // Without a usable server no case can run, so the whole run fails here with the reason
    // TestServer gives.
    if (!why.isEmpty()) QFAIL(qPrintable(why));
}

void TstServerBackup::backupAndRestore()
{
    // Making the ServerDb can throw TarvoError; it is caught so the failure names the server
    // address.
    std::unique_ptr<ServerDb> source;
    try {
        source = std::make_unique<ServerDb>();
    } catch (const TarvoError &e) {
        QFAIL(qPrintable(QStringLiteral("Firebird test server at %1 unusable: %2")
                             .arg(TestServer::address(), e.message())));
    }
    QStringList before;
    qint64 lastCode = 0;
    {
        auto db = source->connect();
        DbTransaction tx(*db);
        const QStringList names{QStringLiteral("SAÚDE"), QStringLiteral("EDUCAÇÃO"),
                                QStringLiteral("AÇÃO É ÓTIMA")};
        // Three rows with amounts of 1234567 × (i + 1) cents: 12345.67, 24691.34 and 37037.01. The
        // accented names check that the text survives the backup.
        for (int i = 0; i < names.size(); ++i)
            db->exec(QStringLiteral(
                         "INSERT INTO SETOR (CDSETOR, NOME, GASTOTOT) VALUES (:CD, :NOME, :GASTO)"),
                     {{QStringLiteral("CD"), i + 1},
                      {QStringLiteral("NOME"), names.at(i)},
                      {QStringLiteral("GASTO"),
                       QVariant::fromValue(Money::fromCents(1234567 * (i + 1)))}});
        // Five codes are drawn; lastCode keeps the fifth, and the restored copy's next code must
        // come right after it.
        for (int i = 0; i < 5; ++i)
            lastCode = db->scalar(QStringLiteral("SELECT CODIGO FROM INCREMENTA_CD_LANCAMENTO"))
                           .toLongLong();
        // The commit comes before rowsOf, so "before" holds what is stored and not only what this
        // transaction sees.
        tx.commit();
        before = rowsOf(*db);
    }
    QCOMPARE(before.size(), 3);

    // The backup file is written by gbak on this side of the connection.
    QTemporaryDir local;
    QVERIFY(local.isValid());
    const QString fbk = local.filePath(QStringLiteral("backup.fbk"));
    const QString server = TestServer::address();
    // The restored file is placed next to the source database, as a path on the server's side,
    // because gbak -c is given it as server:path.
    const QString restored = source->siblingPath(QStringLiteral("restored.fdb"));
    // Passing -b with server:path reads the database through the server, while the .fbk path is
    // local to this process.
    QString err = gbak({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                        QStringLiteral("-password"), TestServer::password(),
                        server + ':' + source->path(), fbk});
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // An empty backup file would mean gbak reported success without writing anything.
    QVERIFY(QFileInfo(fbk).size() > 0);

    // Passing -c creates a new database from the .fbk at the server-side path.
    err = gbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), TestServer::password(), fbk, server + ':' + restored});
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(QFileInfo::exists(restored));

    // The copy is opened through TestServer::location, just like the source, so rowsOf compares
    // both through the same kind of connection.
    auto copy = openFirebird(TestServer::location(restored));
    QCOMPARE(rowsOf(*copy), before);
    // The character set must come through the restore as well, or the accented names could be
    // stored differently.
    QCOMPARE(copy->scalar(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"))
                 .toString()
                 .trimmed(),
             QStringLiteral("ISO8859_1"));
    // Codes go on from where the original stopped, never handing out one already used.
    QCOMPARE(
        copy->scalar(QStringLiteral("SELECT CODIGO FROM INCREMENTA_CD_LANCAMENTO")).toLongLong(),
        lastCode + 1);

    // Restoring over an existing file is refused: the original stays as it was.
    err = gbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), TestServer::password(), fbk,
                server + ':' + source->path()});
    // Here a non-empty error is the expected result: gbak -c aimed at the existing source file
    // must fail.
    QVERIFY(!err.isEmpty());
    // A new connection reads the source after the refused restore, so it sees what is now on disk.
    auto original = source->connect();
    QCOMPARE(rowsOf(*original), before);
}

QTEST_GUILESS_MAIN(TstServerBackup)
#include "tst_server_backup.moc"
