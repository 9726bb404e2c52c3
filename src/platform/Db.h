#pragma once

#include "platform/FieldType.h"

#include <QHash>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// Named SQL parameters (":CODSETOR" is given as "CODSETOR").
using SqlParams = QVariantMap;

// A data statement prepared once and run many times with different values. It belongs to
// the transaction it was prepared in: destroy it before that transaction ends, since a
// write statement reused in a later transaction fails now and then on Firebird (-901).
class DbStatement
{
public:
    virtual ~DbStatement() = default;
    // Returns the number of rows affected; throws DbError.
    virtual int exec(const SqlParams &params) = 0;
};

// The database as the rest of the program sees it: run a query into typed rows,
// run a statement, transactions, errors with their SQLCODE (thrown as DbError).
// Kept small so another fetch path can replace the Qt driver behind it.
//
// A lost connection (server stopped or restarted, network down) throws DbConnectionError,
// never a refusal. The next call opens the connection again; a read outside a transaction
// that meets the loss is run once more on the new connection. A transaction that met it is
// gone: every call fails the same way until the caller ends it (rollback, or commit, which
// throws), and whatever it wrote must be written again by the caller.
class Db
{
public:
    virtual ~Db() = default;

    using ColumnsFn = std::function<void(const QVector<ColumnInfo> &)>;
    // Values arrive typed: Integer as qlonglong, Money as Money, strings trimmed
    // of CHAR padding, dates as QDate, nulls as invalid QVariant.
    using RowFn = std::function<void(const QVariant *values)>;

    virtual void query(const QString &sql, const SqlParams &params, const ColumnsFn &onColumns,
                       const RowFn &onRow) = 0;
    // Returns the number of rows affected.
    virtual int exec(const QString &sql, const SqlParams &params = {}) = 0;
    virtual QVector<ColumnInfo> tableColumns(const QString &table) = 0;
    // The default runs exec() each time; a driver that can keep the statement overrides it.
    virtual std::unique_ptr<DbStatement> prepare(const QString &sql);

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Convenience: all rows of a query as maps, and the first value of the first row.
    QVector<QVariantMap> rows(const QString &sql, const SqlParams &params = {});
    QVariant scalar(const QString &sql, const SqlParams &params = {});
    // tableColumns() read once per connection and table.
    const QVector<ColumnInfo> &cachedTableColumns(const QString &table);
    // The next code from one of the schema's code procedures (a selectable procedure
    // returning CODIGO): SELECT CODIGO FROM <procedure>. The name cannot be bound, so
    // anything but a plain identifier is refused with TarvoError.
    qint64 procedureCode(const QString &procedure);

private:
    QHash<QString, QVector<ColumnInfo>> m_tableColumns;
};

// Rolls back unless commit() was called.
class DbTransaction
{
public:
    explicit DbTransaction(Db &db) : m_db(db) { m_db.begin(); }
    ~DbTransaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

private:
    Db &m_db;
    bool m_done = false;
};

// Where a connection goes: a plain file path opens the database embedded,
// "host:path" or "host/port:path" reaches a Firebird server.
struct DbLocation
{
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
};

// Opens a connection through Qt's Firebird driver; throws DbError on failure.
std::unique_ptr<Db> openFirebird(const DbLocation &location);
