/*
 * Gives Db its default prepared statement and its helpers built on query and exec. PlainStatement
 * only keeps the SQL and runs exec on each call. rows and scalar collect query callbacks, while
 * cachedTableColumns and procedureCode wrap tableColumns and scalar.
 */
#include "platform/Db.h"
#include "platform/Errors.h"

#include <QRegularExpression>

namespace {

class PlainStatement final : public DbStatement
{
public:
    PlainStatement(Db &db, const QString &sql) : m_db(db), m_sql(sql) {}
    int exec(const SqlParams &params) override { return m_db.exec(m_sql, params); }

private:
    Db &m_db;
    QString m_sql;
};

} // namespace

std::unique_ptr<DbStatement> Db::prepare(const QString &sql)
{
    return std::make_unique<PlainStatement>(*this, sql);
}

QVector<QVariantMap> Db::rows(const QString &sql, const SqlParams &params)
{
    QVector<QVariantMap> out;
    QVector<ColumnInfo> cols;
    query(
        sql, params, [&](const QVector<ColumnInfo> &c) { cols = c; },
        [&](const QVariant *v) {
            QVariantMap m;
            for (int i = 0; i < cols.size(); ++i)
                m.insert(cols[i].name, v[i]);
            out.append(m);
        });
    return out;
}

QVariant Db::scalar(const QString &sql, const SqlParams &params)
{
    QVariant result;
    bool first = true;
    query(
        sql, params, [](const QVector<ColumnInfo> &) {},
        [&](const QVariant *v) {
            // Only the first row's first value is kept; later rows are read and ignored, and no
            // row at all leaves an invalid QVariant.
            if (first)
                result = v[0];
            first = false;
        });
    return result;
}

const QVector<ColumnInfo> &Db::cachedTableColumns(const QString &table)
{
    // Upper-cased so that names differing only in case share one entry.
    const QString key = table.toUpper();
    auto it = m_tableColumns.find(key);
    if (it == m_tableColumns.end()) {
        const QVector<ColumnInfo> cols = tableColumns(key);
        if (cols.isEmpty()) {
            // Not cached: the table may yet be created.
            static const QVector<ColumnInfo> none;
            return none;
        }
        it = m_tableColumns.insert(key, cols);
    }
    return *it;
}

qint64 Db::procedureCode(const QString &procedure)
{
    // The name must be a letter followed by up to 62 letters, digits, _ or $, since it is pasted
    // into the SQL.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identifier.match(procedure).hasMatch())
        throw TarvoError(QStringLiteral("Nome de procedimento inválido: '%1'").arg(procedure));
    const QVariant code = scalar(QStringLiteral("SELECT CODIGO FROM %1").arg(procedure.toUpper()));
    if (!code.isValid() || code.isNull())
        throw DbError(QStringLiteral("O procedimento %1 não devolveu um código").arg(procedure.toUpper()),
                      0, QStringLiteral("SELECT CODIGO FROM %1").arg(procedure.toUpper()));
    return code.toLongLong();
}
