/*
 * Implements the test databases. RefusingDb throws a DbError carrying its code, its message and
 * the statement text on every query or exec. GeneratedDb answers every query with its fixed
 * columns and rows built by the fill callback. RecordingDb appends the text or bumps a counter,
 * then forwards the call to the wrapped database. Prepared statements are wrapped so that each run
 * lands in the same executed list as plain exec calls.
 */
#include "support/FakeDb.h"

#include "platform/Errors.h"

void RefusingDb::query(const QString &sql, const SqlParams &, const ColumnsFn &, const RowFn &)
{
    throw DbError(m_message, m_sqlCode, sql);
}

int RefusingDb::exec(const QString &sql, const SqlParams &)
{
    throw DbError(m_message, m_sqlCode, sql);
}

void GeneratedDb::query(const QString &, const SqlParams &, const ColumnsFn &onColumns, const RowFn &onRow)
{
    onColumns(m_columns);
    QVector<QVariant> values(m_columns.size());
    for (int i = 0; i < m_rows; ++i) {
        // Each row starts from null values, so a fill that sets only some columns sees nothing
        // left from the previous row; the buffer is reused for every row, so onRow must copy what
        // it keeps.
        values.fill(QVariant());
        m_fill(i, values.data());
        onRow(values.constData());
    }
}

namespace {

class RecordingStatement final : public DbStatement
{
public:
    RecordingStatement(std::unique_ptr<DbStatement> inner, QString sql, QStringList &executed)
        : m_inner(std::move(inner)), m_sql(std::move(sql)), m_executed(executed) {}
    int exec(const SqlParams &params) override
    {
        // The text is noted before the run, so a statement that throws still appears in executed.
        m_executed << m_sql;
        return m_inner->exec(params);
    }

private:
    std::unique_ptr<DbStatement> m_inner;
    QString m_sql;
    QStringList &m_executed;
};

} // namespace

void RecordingDb::clear()
{
    queries.clear();
    prepared.clear();
    executed.clear();
    tableColumnsAsked.clear();
    begins = commits = rollbacks = 0;
}

void RecordingDb::query(const QString &sql, const SqlParams &params, const ColumnsFn &onColumns,
                        const RowFn &onRow)
{
    queries << sql;
    m_inner.query(sql, params, onColumns, onRow);
}

int RecordingDb::exec(const QString &sql, const SqlParams &params)
{
    executed << sql;
    return m_inner.exec(sql, params);
}

QVector<ColumnInfo> RecordingDb::tableColumns(const QString &table)
{
    tableColumnsAsked << table;
    return m_inner.tableColumns(table);
}

std::unique_ptr<DbStatement> RecordingDb::prepare(const QString &sql)
{
    prepared << sql;
    return std::make_unique<RecordingStatement>(m_inner.prepare(sql), sql, executed);
}

void RecordingDb::begin()
{
    ++begins;
    m_inner.begin();
}

void RecordingDb::commit()
{
    ++commits;
    m_inner.commit();
}

void RecordingDb::rollback()
{
    ++rollbacks;
    m_inner.rollback();
}
