#pragma once

#include "platform/Db.h"

#include <QCommandLineOption>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

class QCommandLineParser;

// What the benchmark programs print to.
QTextStream &out();
// A line of /proc/self/status in kB ("VmRSS:" resident, "VmHWM:" peak); -1 when unreadable.
qint64 statusKb(const char *key);
inline qint64 residentKb() { return statusKb("VmRSS:"); }
// "load average 1.60 2.27 2.35 on 2 cores": how busy the machine was while measuring.
QString loadAverage();

// The middle of the values (between the two middle ones for an even count); 0 for none.
template <class Values>
double median(Values v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto n = v.size();
    return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2;
}

// The database a seeded benchmark runs on: --database FILE keeps it for later runs (an existing
// file is measured as it is), otherwise a temporary file; --schema FILE is the schema script,
// schema.sql beside the program by default.
class BenchDatabase
{
public:
    explicit BenchDatabase(const QString &temporaryName);

    void addOptions(QCommandLineParser &parser) const;
    // Creates the file from the schema when it does not exist yet. Returns what went wrong
    // reading the schema, or nothing; a failing server throws as createDatabase does.
    QString prepare(const QCommandLineParser &parser);

    const DbLocation &location() const { return m_location; }
    // True when prepare made the file: it still has to be seeded.
    bool created() const { return m_created; }

private:
    QString m_temporaryName;
    QCommandLineOption m_databaseOpt;
    QCommandLineOption m_schemaOpt;
    QTemporaryDir m_dir;
    DbLocation m_location;
    bool m_created = false;
};
