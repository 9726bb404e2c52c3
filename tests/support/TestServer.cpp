/*
 * Finds the shared Firebird test server from environment variables, or from files in the folder
 * that the server script fills. It builds connection locations from what it finds. onConnections
 * runs a body on several connections at once, and failures turns the per-thread error texts into
 * one report. ServerDb makes a temporary folder under dataDir and creates a fresh database there
 * from the schema script.
 */
#include "support/TestServer.h"

#include "platform/DbCreate.h"
#include "platform/Errors.h"
#include "support/TestDb.h"

#include <QDir>
#include <QStringList>
#include <QFile>
#include <exception>
#include <latch>
#include <thread>

namespace {

QString serverDir()
{
    return qEnvironmentVariable("TARVO_TEST_SERVER_DIR");
}

// A non-empty variable wins. The file is read only when the variable is empty and a server folder
// is given. An unreadable file gives an empty string, and trimming drops the newline the script
// leaves after the value.
QString fromEnvOrFile(const char *var, const QString &fileName)
{
    const QString env = qEnvironmentVariable(var);
    if (!env.isEmpty() || serverDir().isEmpty()) return env;
    QFile f(QDir(serverDir()).filePath(fileName));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace

QString TestServer::problem()
{
    // Checks in two steps: first whether any server was named at all, then whether its address and
    // password could be read.
    if (serverDir().isEmpty() && qEnvironmentVariableIsEmpty("TARVO_TEST_SERVER"))
        return QStringLiteral("No Firebird test server given: run this test through ctest (fixture "
                              "fbserver) or start one with scripts/fbserver.sh start DIR and set "
                              "TARVO_TEST_SERVER_DIR=DIR");
    if (address().isEmpty() || password().isEmpty())
        return QStringLiteral(
                   "The Firebird test server in %1 has no address or password: it did not "
                   "start (see the output of the test fbserver_start)")
            .arg(serverDir());
    return QString();
}

QString TestServer::address()
{
    return fromEnvOrFile("TARVO_TEST_SERVER", QStringLiteral("address"));
}

QString TestServer::password()
{
    return fromEnvOrFile("TARVO_TEST_SERVER_PASSWORD", QStringLiteral("password"));
}

QString TestServer::dataDir()
{
    // Without a server folder, the server is taken to be one started by hand on this machine, so
    // files go to the system temporary folder.
    return serverDir().isEmpty() ? QDir::tempPath()
                                 : QDir(serverDir()).filePath(QStringLiteral("data"));
}

DbLocation TestServer::location(const QString &path)
{
    DbLocation loc;
    loc.database = address() + QLatin1Char(':') + path;
    loc.user = QStringLiteral("SYSDBA");
    loc.password = password();
    return loc;
}

// The latch counts n arrivals. Every thread arrives after its connection attempt, including one
// whose connection failed, so the bodies start together once all n connections are open or have
// failed. A thread that could not connect leaves its "connect: " text and skips the body. Each
// thread writes only its own slot of errors, and all threads are joined before the vector is
// returned.
std::vector<QString> TestServer::onConnections(const DbLocation &location, int n,
                                               const std::function<void(int, Db &)> &body)
{
    std::vector<QString> errors(static_cast<size_t>(n));
    std::latch go(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            std::unique_ptr<Db> db;
            try {
                db = openFirebird(location);
            } catch (const TarvoError &e) {
                errors[size_t(i)] = QStringLiteral("connect: ") + e.message();
            }
            go.arrive_and_wait();
            if (!db)
                return;
            try {
                body(i, *db);
            } catch (const TarvoError &e) {
                errors[size_t(i)] = e.message();
            } catch (const std::exception &e) {
                errors[size_t(i)] = QString::fromLocal8Bit(e.what());
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    return errors;
}

// Numbers each line by the thread's index, so errors {"", "timeout"} give "connection 1: timeout".
QString TestServer::failures(const std::vector<QString> &errors)
{
    QStringList out;
    for (size_t i = 0; i < errors.size(); ++i)
        if (!errors[i].isEmpty())
            out << QStringLiteral("connection %1: %2").arg(i).arg(errors[i]);
    return out.join(QLatin1Char('\n'));
}

// QTemporaryDir replaces the XXXXXX with a unique suffix and removes the folder when the object
// goes away. m_path is set before createDatabase, because location() builds on it. Both early
// failures throw DbError with code 0.
ServerDb::ServerDb() : m_dir(QDir(TestServer::dataDir()).filePath(QStringLiteral("db-XXXXXX")))
{
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("cannot make a folder under %1").arg(TestServer::dataDir()),
                      0);
    m_path = m_dir.filePath(QStringLiteral("tarvo.fdb"));
    QFile schema(TestDb::schemaPath());
    if (!schema.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read schema script %1").arg(TestDb::schemaPath()), 0);
    createDatabase(location(), QString::fromUtf8(schema.readAll()));
}
