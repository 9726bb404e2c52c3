#pragma once

#include "platform/Db.h"

#include <QCommandLineOption>
#include <QString>
#include <QTemporaryDir>

class QCommandLineParser;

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
