#pragma once

#include "platform/Db.h"

#include <QStringList>
#include <functional>

// Stand-ins for a database, for what a real one cannot show or would take too long to fill.

// Refuses every statement, as a database whose tables are missing would.
class RefusingDb : public Db
{
public:
    explicit RefusingDb(int sqlCode = -204, const QString &message = QStringLiteral("Table unknown"))
        : m_sqlCode(sqlCode), m_message(message) {}
    void query(const QString &sql, const SqlParams &, const ColumnsFn &, const RowFn &) override;
    int exec(const QString &sql, const SqlParams &) override;
    QVector<ColumnInfo> tableColumns(const QString &) override { return {}; }
    void begin() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }

private:
    int m_sqlCode;
    QString m_message;
};

// Rows made up in memory: every query answers with the given columns and count rows,
// row i filled by fill(i, values). Statements do nothing.
class GeneratedDb : public Db
{
public:
    using FillFn = std::function<void(int row, QVariant *values)>;
    GeneratedDb(QVector<ColumnInfo> columns, int rows, FillFn fill)
        : m_columns(std::move(columns)), m_rows(rows), m_fill(std::move(fill)) {}
    void query(const QString &, const SqlParams &, const ColumnsFn &onColumns, const RowFn &onRow) override;
    int exec(const QString &, const SqlParams &) override { return 0; }
    QVector<ColumnInfo> tableColumns(const QString &) override { return m_columns; }
    void begin() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }

private:
    QVector<ColumnInfo> m_columns;
    int m_rows;
    FillFn m_fill;
};

// Passes everything to a real database and notes what went through: statements
// prepared, statements run (prepared or not), transactions begun and ended.
class RecordingDb : public Db
{
public:
    explicit RecordingDb(Db &inner) : m_inner(inner) {}

    QStringList queries;   // text of each query()
    QStringList prepared;  // text of each prepare()
    QStringList executed;  // text of each statement run, once per run
    QStringList tableColumnsAsked;
    int begins = 0, commits = 0, rollbacks = 0;
    void clear();

    void query(const QString &sql, const SqlParams &params, const ColumnsFn &onColumns,
               const RowFn &onRow) override;
    int exec(const QString &sql, const SqlParams &params) override;
    QVector<ColumnInfo> tableColumns(const QString &table) override;
    std::unique_ptr<DbStatement> prepare(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inner.inTransaction(); }

private:
    Db &m_inner;
};
