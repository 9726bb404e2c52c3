#pragma once

#include "platform/Db.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

// The SQL of a dataset's apply step: writes inserted, changed and deleted rows to one
// table. A changed or deleted row is found by every comparable column as it was read, so
// a row changed or removed elsewhere since is refused rather than overwritten.
//
// Statements are prepared on first use and kept by this resolver only, one per shape
// (the columns an insert fills, the columns an update sets): a resolver lives for one
// apply, inside one transaction, and must be destroyed before that transaction ends.
class DataSetResolver
{
public:
    struct Candidate
    {
        QString name;
        int store; // index into the value vectors handed to insert/update/remove
    };

    // Keeps the candidates that the table has and that are plain identifiers. The
    // table's columns are read once per connection.
    DataSetResolver(Db &db, const QString &table, const std::vector<Candidate> &candidates);
    ~DataSetResolver();
    DataSetResolver(const DataSetResolver &) = delete;
    DataSetResolver &operator=(const DataSetResolver &) = delete;

    // Values are indexed by Candidate::store. Each throws DbError when the database
    // refuses the statement or no row matched the values as read (SQLCODE 0).
    void insert(const QVector<QVariant> &now);
    void update(const QVector<QVariant> &was, const QVector<QVariant> &now);
    void remove(const QVector<QVariant> &was);

    static bool isIdentifier(const QString &name);

private:
    struct Column
    {
        QString name;
        int store;
        bool locates; // blobs cannot be compared, so they do not locate the row
    };
    DbStatement &statement(const QByteArray &key, const std::function<QString()> &sql);
    QString whereClause() const;
    void locateParams(const QVector<QVariant> &was, SqlParams &params) const;

    Db &m_db;
    QString m_table;
    std::vector<Column> m_cols;
    QHash<QByteArray, std::shared_ptr<DbStatement>> m_statements;
};
