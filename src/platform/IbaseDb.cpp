#include "platform/Db.h"
#include "platform/Errors.h"
#include "platform/Money.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <ibase.h>
#include <memory>

namespace {

constexpr int kSqlText = 452; // Firebird's CHAR(n)
constexpr int kUtf8BytesPerChar = 4;

DbError toDbError(const QSqlError &e, const QString &sql)
{
    bool ok = false;
    int code = e.nativeErrorCode().toInt(&ok);
    if (!ok)
        code = 0;
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    // The driver says nothing when it refuses to run on a closed connection.
    if (text.isEmpty())
        text = QStringLiteral("O banco de dados não executou a operação e não disse por quê "
                              "(a conexão pode estar fechada).");
    return DbError(text, code, sql);
}

// Names of the ":PARAM" placeholders in order of appearance, skipping quoted text.
QStringList placeholderNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ':' && i + 1 < sql.size() &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == '_')) {
            int j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == '_'))
                ++j;
            names << sql.mid(i + 1, j - i - 1);
            i = j - 1;
        }
    }
    return names;
}

QVariant paramValue(const SqlParams &params, const QString &name)
{
    auto it = params.constFind(name);
    if (it == params.constEnd()) {
        for (auto jt = params.constBegin(); jt != params.constEnd(); ++jt)
            if (jt.key().compare(name, Qt::CaseInsensitive) == 0)
                return jt.value();
        return QVariant();
    }
    return it.value();
}

QVariant toDriver(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toSqlText();
    return v;
}

// Only data statements count rows; the driver warns on the others.
bool isDataStatement(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

// A statement prepared on the connection. Inside a transaction it is kept until that
// transaction ends and run again with new values: the driver ties it to the transaction it
// was prepared in, so it cannot outlive it. Outside one it serves a single call, and its
// own short transaction ends when it is destroyed.
struct Prepared
{
    Prepared(const QSqlDatabase &db, const QString &text)
        : query(db), sql(text), names(placeholderNames(text)), counts(isDataStatement(text))
    {
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw toDbError(query.lastError(), sql);
    }

    void run(const SqlParams &params)
    {
        for (const QString &name : names)
            query.bindValue(QLatin1Char(':') + name, toDriver(paramValue(params, name)));
        if (!query.exec())
            throw toDbError(query.lastError(), sql);
    }

    QSqlQuery query;
    QString sql;
    QStringList names;
    bool counts;
    bool busy = false; // its rows are being read: a nested call with the same text gets its own
};

class IbaseDb final : public Db
{
public:
    explicit IbaseDb(const DbLocation &loc) : m_location(loc.database)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("tarvo-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        db.setDatabaseName(loc.database);
        db.setUserName(loc.user);
        db.setPassword(loc.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (loc.database.trimmed().isEmpty() || !db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            if (loc.database.trimmed().isEmpty())
                throw DbError(QStringLiteral("Local do banco de dados não informado."), 0);
            throw toDbError(err, loc.database);
        }
    }

    ~IbaseDb() override
    {
        m_prepared.clear();
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) {
                if (m_inTx)
                    db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    // A read outside a transaction that meets a lost connection reconnects and reads once
    // more: nothing was changed and nothing had reached the caller yet.
    void query(const QString &sql, const SqlParams &params, const ColumnsFn &onColumns,
               const RowFn &onRow) override
    {
        ensureConnected();
        bool delivered = false;
        try {
            guarded(sql, [&] { runQuery(sql, params, onColumns, onRow, delivered); });
        } catch (const DbConnectionError &) {
            if (m_inTx || delivered)
                throw;
            guarded(sql, [&] { runQuery(sql, params, onColumns, onRow, delivered); });
        }
    }

    // Writes are never run again here: a lost transaction is gone, and the caller still
    // holds what it meant to write.
    int exec(const QString &sql, const SqlParams &params) override
    {
        return guarded(sql, [&] {
            const std::shared_ptr<Prepared> p = acquire(sql);
            p->run(params);
            const int affected = p->counts ? p->query.numRowsAffected() : 0;
            p->query.finish();
            return affected;
        });
    }

    std::unique_ptr<DbStatement> prepare(const QString &sql) override;

    QVector<ColumnInfo> tableColumns(const QString &table) override
    {
        ensureConnected();
        const QSqlRecord rec = database().record(table.toUpper());
        // The driver answers an empty record when it cannot ask.
        if (rec.isEmpty() && !alive()) {
            lost();
            throw DbConnectionError(QStringLiteral("columns of %1 not read").arg(table), -902, table);
        }
        QVector<ColumnInfo> cols;
        for (int i = 0; i < rec.count(); ++i)
            cols.append(describe(rec.field(i), false));
        return cols;
    }

    void begin() override
    {
        ensureConnected();
        if (database().transaction()) {
            m_inTx = true;
            return;
        }
        const DbError e = toDbError(database().lastError(), QStringLiteral("begin"));
        if (!connectionFailed(e))
            throw e;
        // Nothing had begun: begin on a new connection.
        lost();
        reconnect();
        if (!database().transaction()) {
            const DbError again = toDbError(database().lastError(), QStringLiteral("begin"));
            if (!connectionFailed(again))
                throw again;
            lost();
            throw DbConnectionError(again.message(), again.sqlCode(), QStringLiteral("begin"));
        }
        m_inTx = true;
    }

    void commit() override
    {
        // The driver's statements keep this transaction's handle.
        m_prepared.clear();
        if (m_txLost) {
            endLostTransaction();
            throw DbConnectionError(QStringLiteral("transaction lost with the connection"), -902,
                                    QStringLiteral("commit"));
        }
        m_inTx = false;
        if (!database().commit()) {
            const DbError e = toDbError(database().lastError(), QStringLiteral("commit"));
            if (!connectionFailed(e))
                throw e;
            // Whether the server committed before the line went is unknown.
            lost();
            throw DbConnectionError(e.message(), e.sqlCode(), QStringLiteral("commit"));
        }
    }

    // A transaction lost with the connection counts as rolled back.
    void rollback() override
    {
        m_prepared.clear();
        if (!m_inTx)
            return;
        if (m_txLost) {
            endLostTransaction();
            return;
        }
        m_inTx = false;
        if (!database().rollback()) {
            const DbError e = toDbError(database().lastError(), QStringLiteral("rollback"));
            if (!connectionFailed(e))
                throw e;
            lost();
        }
    }

    bool inTransaction() const override { return m_inTx; }

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Runs fn on a live connection; a failure of the connection itself marks it lost and
    // comes out as DbConnectionError, anything else as the driver reported it.
    template <typename Fn>
    auto guarded(const QString &sql, Fn &&fn) -> decltype(fn())
    {
        ensureConnected();
        try {
            return fn();
        } catch (const DbConnectionError &) {
            throw;
        } catch (const DbError &e) {
            if (!connectionFailed(e))
                throw;
            lost();
            throw DbConnectionError(e.message(), e.sqlCode(), sql);
        }
    }

    // This transaction's statement for sql, or a new one for one use.
    std::shared_ptr<Prepared> acquire(const QString &sql)
    {
        if (m_inTx) {
            auto it = m_prepared.constFind(sql);
            if (it != m_prepared.constEnd() && !(*it)->busy)
                return *it;
        }
        auto p = std::make_shared<Prepared>(database(), sql);
        if (m_inTx && m_prepared.size() < kMaxPrepared && !m_prepared.contains(sql))
            m_prepared.insert(sql, p);
        return p;
    }

    // Changes whenever the connection is opened again: statements of the old one are void.
    int generation() const { return m_generation; }

private:
    static constexpr int kMaxPrepared = 64;
    static constexpr int kMaxDescribed = 2000;

    void runQuery(const QString &sql, const SqlParams &params, const ColumnsFn &onColumns,
                  const RowFn &onRow, bool &delivered)
    {
        const std::shared_ptr<Prepared> p = acquire(sql);
        struct Busy
        {
            Prepared &p;
            explicit Busy(Prepared &pr) : p(pr) { p.busy = true; }
            ~Busy() { p.busy = false; }
        } busy(*p);
        p->run(params);
        QSqlQuery &q = p->query;
        // A copy: a nested query may add to the cache while these rows are read.
        const QVector<ColumnInfo> cols = columnsOf(sql, q);
        const int n = int(cols.size());
        delivered = true;
        onColumns(cols);
        QVector<QVariant> row(n);
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                row[i] = convert(q.value(i), cols[i]);
            onRow(row.constData());
        }
        if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
            throw toDbError(q.lastError(), sql);
        q.finish();
    }

    // The driver describes the columns of each NUMERIC one by asking the system tables, so
    // the description is read once per query text on this connection.
    QVector<ColumnInfo> columnsOf(const QString &sql, const QSqlQuery &q)
    {
        auto it = m_columns.constFind(sql);
        if (it != m_columns.constEnd())
            return *it;
        const QSqlRecord rec = q.record();
        QVector<ColumnInfo> cols(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            cols[i] = describe(rec.field(i), true);
        // The program has a few hundred query texts; more means texts built on the fly.
        if (m_columns.size() >= kMaxDescribed)
            m_columns.clear();
        m_columns.insert(sql, cols);
        return cols;
    }

    void ensureConnected()
    {
        if (m_txLost)
            throw DbConnectionError(QStringLiteral("transaction lost with the connection"), -902);
        if (m_lost || !database().isOpen())
            reconnect();
    }

    void lost()
    {
        m_lost = true;
        if (m_inTx)
            m_txLost = true;
        m_prepared.clear();
    }

    void reconnect()
    {
        m_prepared.clear();
        QSqlDatabase db = database();
        // The driver keeps a lost transaction's handle across close() and would then refuse
        // to begin another.
        if (db.isOpen())
            db.rollback();
        db.close();
        ++m_generation;
        if (!db.open()) {
            m_lost = true;
            const DbError e = toDbError(db.lastError(), m_location);
            throw DbConnectionError(e.message(), e.sqlCode(), QStringLiteral("connect"));
        }
        m_lost = false;
    }

    void endLostTransaction()
    {
        m_inTx = m_txLost = false;
        QSqlDatabase db = database();
        if (db.isOpen())
            db.rollback(); // fails on the dead line, but lets the driver forget the handle
    }

    // The driver reports a dead line with SQLCODE -902 (or -901/-904, or nothing at all);
    // the same codes also stand for refusals, so the connection is asked directly.
    bool connectionFailed(const DbError &e) const
    {
        switch (e.sqlCode()) {
        case -902:
        case -901:
        case -904:
        case 0:
            return !alive();
        default:
            return false;
        }
    }

    bool alive() const
    {
        if (m_lost)
            return false;
        const QSqlDatabase db = database();
        if (!db.isOpen() || !db.driver())
            return false;
        const QVariant h = db.driver()->handle();
        if (h.metaType().sizeOf() != qsizetype(sizeof(isc_db_handle)))
            return true; // cannot ask: take the error as the driver gave it
        isc_db_handle handle = *static_cast<const isc_db_handle *>(h.constData());
        if (!handle)
            return false;
        ISC_STATUS_ARRAY status{};
        char item = isc_info_ods_version;
        char buffer[16] = {};
        return isc_database_info(status, &handle, 1, &item, short(sizeof buffer), buffer) == 0;
    }

    static ColumnInfo describe(const QSqlField &f, bool byteLengths)
    {
        ColumnInfo c;
        c.name = f.name().toUpper();
        c.required = f.requiredStatus() == QSqlField::Required;
        switch (f.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            c.type = FieldType::Integer;
            c.smallInt = f.length() == 2;
            break;
        case QMetaType::Double:
            c.type = f.precision() == 2 ? FieldType::Money : FieldType::Double;
            break;
        case QMetaType::QDate:
            c.type = FieldType::Date;
            break;
        case QMetaType::QDateTime:
            c.type = FieldType::DateTime;
            break;
        case QMetaType::QByteArray:
            c.type = FieldType::Blob;
            break;
        default:
            c.type = FieldType::String;
            c.size = byteLengths ? f.length() / kUtf8BytesPerChar : f.length();
            c.fixedChar = (f.typeID() & ~1) == kSqlText;
            break;
        }
        return c;
    }

    static QVariant convert(const QVariant &v, const ColumnInfo &c)
    {
        if (v.isNull())
            return QVariant();
        switch (c.type) {
        case FieldType::Integer:
            if (v.typeId() == QMetaType::Int)
                return QVariant(qlonglong(*static_cast<const int *>(v.constData())));
            return QVariant(v.toLongLong());
        case FieldType::Money:
            if (v.typeId() == QMetaType::Double)
                return QVariant::fromValue(Money::fromDouble(*static_cast<const double *>(v.constData())));
            return QVariant::fromValue(Money::fromDouble(v.toDouble()));
        case FieldType::String:
            if (c.fixedChar) {
                QString s = v.toString();
                int n = s.size();
                while (n > 0 && s.at(n - 1) == ' ')
                    --n;
                s.truncate(n);
                return s;
            }
            return v;
        default:
            return v;
        }
    }

    QString m_name;
    QString m_location;
    bool m_inTx = false;
    bool m_lost = false;   // the connection is gone: opened again before the next use
    bool m_txLost = false; // ... with a transaction open: every call fails until it ends
    int m_generation = 0;
    QHash<QString, QVector<ColumnInfo>> m_columns;
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
};

class IbaseStatement final : public DbStatement
{
public:
    IbaseStatement(IbaseDb &db, const QString &sql) : m_db(db), m_sql(sql) { acquire(); }

    int exec(const SqlParams &params) override
    {
        return m_db.guarded(m_sql, [&] {
            if (m_generation != m_db.generation())
                acquire();
            m_p->run(params);
            return m_p->counts ? m_p->query.numRowsAffected() : 0;
        });
    }

private:
    void acquire()
    {
        m_p = m_db.guarded(m_sql, [&] { return m_db.acquire(m_sql); });
        m_generation = m_db.generation();
    }

    IbaseDb &m_db;
    QString m_sql;
    std::shared_ptr<Prepared> m_p;
    int m_generation = 0;
};

std::unique_ptr<DbStatement> IbaseDb::prepare(const QString &sql)
{
    return std::make_unique<IbaseStatement>(*this, sql);
}

} // namespace

std::unique_ptr<Db> openFirebird(const DbLocation &location)
{
    return std::make_unique<IbaseDb>(location);
}
