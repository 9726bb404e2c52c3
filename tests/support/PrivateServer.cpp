/*
 * Starts a throwaway database server in a temporary folder through the script named by
 * TARVO_FBSERVER_SCRIPT, reads back the address and password that the script writes there, and
 * stops the server again on destruction. The constructor throws nothing and keeps failures as a
 * problem text instead. run returns an empty string on success and a message otherwise, which stop
 * and restart pass on.
 */
#include "support/PrivateServer.h"

#include "platform/DbCreate.h"
#include "platform/Errors.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

PrivateServer::PrivateServer()
{
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("cannot make a temporary folder");
        return;
    }
    m_problem = run(QStringLiteral("start"));
    if (!m_problem.isEmpty())
        return;
    m_address = readFile(m_dir.filePath(QStringLiteral("address")));
    m_password = readFile(m_dir.filePath(QStringLiteral("password")));
    // An unreadable file reads as empty, so a missing file and an empty one both end here.
    if (m_address.isEmpty() || m_password.isEmpty())
        m_problem = QStringLiteral("the server wrote no address or password in %1").arg(m_dir.path());
}

PrivateServer::~PrivateServer()
{
    // Stops only when the folder was made; the result of stop is ignored here.
    if (m_dir.isValid())
        run(QStringLiteral("stop"));
}

QString PrivateServer::stop() { return run(QStringLiteral("stop")); }

QString PrivateServer::restart() { return run(QStringLiteral("restart")); }

QString PrivateServer::run(const QString &action)
{
    const QString script = qEnvironmentVariable("TARVO_FBSERVER_SCRIPT");
    if (script.isEmpty())
        return QStringLiteral("TARVO_FBSERVER_SCRIPT is not set: run the test through ctest");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {script, action, m_dir.path()});
    if (!p.waitForFinished(60000))
        return QStringLiteral("fbserver.sh %1 did not finish").arg(action);
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("fbserver.sh %1 failed: %2").arg(action, out);
    return QString();
}

DbLocation PrivateServer::location(const QString &path) const
{
    DbLocation loc;
    // The database string is the server address, a colon, then the file path on that server.
    loc.database = m_address + QLatin1Char(':') + path;
    loc.user = QStringLiteral("SYSDBA");
    loc.password = m_password;
    return loc;
}

QString PrivateServer::createDatabase(const QString &fileName)
{
    // Database files go in a data subfolder of the temporary folder; the schema script is read
    // whole and handed to the creator, which builds the new database from it.
    const QString path = QDir(m_dir.filePath(QStringLiteral("data"))).filePath(fileName);
    QFile schema(TestDb::schemaPath());
    if (!schema.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read schema script %1").arg(TestDb::schemaPath()), 0);
    ::createDatabase(location(path), QString::fromUtf8(schema.readAll()));
    return path;
}
