/*
 * Builds and runs the INSERT, UPDATE and DELETE statements that write a dataset's rows to one
 * table. The constructor keeps the candidate columns the table has. insert and update build a
 * shape key from the columns that are filled or changed, and statement() prepares one statement
 * per key. update and remove bind the row's read values as O_ parameters for whereClause, and a
 * zero row count becomes the vanished error.
 */
#include "platform/DataSetResolver.h"
#include "platform/ColumnStore.h"
#include "platform/Errors.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// Parameters are named by position in m_cols, not by store: N_ for new values, O_ for values as
// read.
QString newParam(int i) { return QStringLiteral("N_%1").arg(i); }
QString oldParam(int i) { return QStringLiteral("O_%1").arg(i); }

DbError vanished()
{
    return DbError(QStringLiteral("Registro alterado ou removido por outro usuário"), 0);
}

} // namespace

bool DataSetResolver::isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

DataSetResolver::DataSetResolver(Db &db, const QString &table, const std::vector<Candidate> &candidates)
    : m_db(db), m_table(table)
{
    QSet<QString> tableCols, blobCols;
    // A table unknown to the database yields no columns, so every candidate is dropped.
    for (const ColumnInfo &c : db.cachedTableColumns(table)) {
        tableCols.insert(c.name);
        if (c.type == FieldType::Blob)
            blobCols.insert(c.name);
    }
    for (const Candidate &c : candidates)
        if (tableCols.contains(c.name) && isIdentifier(c.name))
            m_cols.push_back({c.name, c.store, !blobCols.contains(c.name)});
}

DataSetResolver::~DataSetResolver() = default;

DbStatement &DataSetResolver::statement(const QByteArray &key, const std::function<QString()> &sql)
{
    // The cache is keyed by shape, and sql is called to build the text only on a miss.
    auto it = m_statements.constFind(key);
    if (it != m_statements.constEnd())
        return **it;
    std::shared_ptr<DbStatement> st = m_db.prepare(sql());
    m_statements.insert(key, st);
    return *st;
}

// One shape for every row: IS NOT DISTINCT FROM matches a null as read as well as a value.
QString DataSetResolver::whereClause() const
{
    QStringList conds;
    for (int i = 0; i < int(m_cols.size()); ++i)
        if (m_cols[size_t(i)].locates)
            conds << QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(m_cols[size_t(i)].name, oldParam(i));
    // Without a comparable column no row can be located, so update and remove are refused.
    if (conds.isEmpty())
        throw DbError(QStringLiteral("Não há colunas que localizem o registro em %1").arg(m_table), 0);
    return conds.join(QLatin1String(" AND "));
}

void DataSetResolver::locateParams(const QVector<QVariant> &was, SqlParams &params) const
{
    for (int i = 0; i < int(m_cols.size()); ++i)
        if (m_cols[size_t(i)].locates)
            params.insert(oldParam(i), was[m_cols[size_t(i)].store]);
}

// Null columns are left out so that the table's defaults apply.
void DataSetResolver::insert(const QVector<QVariant> &now)
{
    QByteArray key("I");
    SqlParams params;
    for (int i = 0; i < int(m_cols.size()); ++i) {
        const QVariant &v = now[m_cols[size_t(i)].store];
        const bool filled = !DataValue::isNull(v);
        key += filled ? '1' : '0';
        if (filled)
            params.insert(newParam(i), v);
    }
    DbStatement &st = statement(key, [&] {
        QStringList names, holders;
        for (int i = 0; i < int(m_cols.size()); ++i) {
            // Digit i+1 of the key, after the leading letter, tells whether column i was filled.
            if (key.at(i + 1) != '1')
                continue;
            names << m_cols[size_t(i)].name;
            holders << QLatin1Char(':') + newParam(i);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_table, names.join(QLatin1String(", ")), holders.join(QLatin1String(", ")));
    });
    st.exec(params);
}

// Sets only the columns that changed: a column changed elsewhere meanwhile is a refusal
// through the locating values, never overwritten with a stale copy.
void DataSetResolver::update(const QVector<QVariant> &was, const QVector<QVariant> &now)
{
    QByteArray key("U");
    SqlParams params;
    bool any = false;
    for (int i = 0; i < int(m_cols.size()); ++i) {
        const int s = m_cols[size_t(i)].store;
        const bool changed = !DataValue::same(now[s], was[s]);
        key += changed ? '1' : '0';
        if (changed) {
            params.insert(newParam(i), now[s]);
            any = true;
        }
    }
    // A row with no changed column writes nothing and is not checked against the table.
    if (!any)
        return;
    locateParams(was, params);
    DbStatement &st = statement(key, [&] {
        QStringList sets;
        for (int i = 0; i < int(m_cols.size()); ++i)
            if (key.at(i + 1) == '1')
                sets << QStringLiteral("%1 = :%2").arg(m_cols[size_t(i)].name, newParam(i));
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(m_table, sets.join(QLatin1String(", ")), whereClause());
    });
    // A zero count means no row still holds the values as read.
    if (st.exec(params) == 0)
        throw vanished();
}

void DataSetResolver::remove(const QVector<QVariant> &was)
{
    SqlParams params;
    locateParams(was, params);
    // Every delete has the same shape, so one key serves them all.
    DbStatement &st = statement(QByteArrayLiteral("D"), [&] {
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, whereClause());
    });
    if (st.exec(params) == 0)
        throw vanished();
}
