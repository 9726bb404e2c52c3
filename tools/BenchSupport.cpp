/*
 * Provides helpers for the benchmark programs: a shared stdout stream, memory and load readings
 * from Linux /proc files, and BenchDatabase. BenchDatabase picks the database file from the
 * command line and creates it from the schema script when the file is missing.
 */
#include "BenchSupport.h"

#include "platform/DbCreate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QThread>

QTextStream &out()
{
    // Created on the first call; every caller writes to the same stream.
    static QTextStream s(stdout);
    return s;
}

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QStringList parts = f.open(QIODevice::ReadOnly)
                                  ? QString::fromLatin1(f.readAll()).split(QLatin1Char(' '))
                                  : QStringList();
    // An unreadable file leaves the three figures empty, but the core count is still reported.
    return QStringLiteral("load average %1 on %2 cores")
        .arg(parts.mid(0, 3).join(QLatin1Char(' ')))
        .arg(QThread::idealThreadCount());
}

BenchDatabase::BenchDatabase(const QString &temporaryName)
    : m_temporaryName(temporaryName),
      m_databaseOpt(QStringLiteral("database"),
                    QStringLiteral("Keep the seeded database in this file; an existing file is "
                                   "measured as it is."),
                    QStringLiteral("file")),
      m_schemaOpt(QStringLiteral("schema"), QStringLiteral("Schema script."), QStringLiteral("file"))
{
}

void BenchDatabase::addOptions(QCommandLineParser &parser) const
{
    parser.addOption(m_databaseOpt);
    parser.addOption(m_schemaOpt);
}

QString BenchDatabase::prepare(const QCommandLineParser &parser)
{
    m_location.database = parser.isSet(m_databaseOpt) ? parser.value(m_databaseOpt)
                                                      : m_dir.filePath(m_temporaryName);
    m_created = false;
    // An existing file is used as it is: the schema is not read and created() stays false.
    if (QFile::exists(m_location.database))
        return {};
    const QString schemaPath = parser.isSet(m_schemaOpt)
                                   ? parser.value(m_schemaOpt)
                                   : QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql");
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read schema script ") + schemaPath;
    createDatabase(m_location, QString::fromUtf8(schema.readAll()));
    m_created = true;
    return {};
}
