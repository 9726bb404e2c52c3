#include "support/TestServer.h"

#include "platform/DbCreate.h"
#include "platform/Errors.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>

namespace {

QString serverDir()
{
    return qEnvironmentVariable("TARVO_TEST_SERVER_DIR");
}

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
