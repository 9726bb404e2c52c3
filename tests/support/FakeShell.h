#pragma once

#include "data/Shell.h"
#include "platform/ClientDataSet.h"
#include "platform/Db.h"

#include <QAction>
#include <memory>
#include <vector>

// The main window as screens see it, for tests: the connection, the three session records
// read from the test database, the chooser's visibility and a small menu to walk.
class FakeShell : public Shell
{
public:
    explicit FakeShell(Db &db) : m_db(db)
    {
        const auto open = [&db](std::unique_ptr<ClientDataSet> &ds, const char *sql) {
            ds = std::make_unique<ClientDataSet>();
            ds->setDb(&db);
            ds->setCommandText(QString::fromLatin1(sql));
            ds->open();
        };
        open(m_geral, "SELECT * FROM GERAL");
        open(m_empresa, "SELECT * FROM EMPRESA");
        open(m_setores, "SELECT * FROM SETOR ORDER BY NOME");
        Shell::setInstance(this);
    }
    ~FakeShell() override
    {
        if (Shell::instance() == this)
            Shell::setInstance(nullptr);
    }

    Db *db() const override { return &m_db; }
    ClientDataSet *geral() const override { return m_geral.get(); }
    ClientDataSet *empresa() const override { return m_empresa.get(); }
    ClientDataSet *setores() const override { return m_setores.get(); }
    void hideSecretariatChoice() override { chooserVisible = false; }
    void showSecretariatChoice() override { chooserVisible = true; }
    void forEachMenuItem(const std::function<void(QAction *, int)> &fn) const override
    {
        for (const auto &[action, level] : menu)
            fn(action, level);
    }
    QMdiArea *mdiArea() const override { return nullptr; }

    bool chooserVisible = true;
    // Items the walk returns, with their level (tests fill it).
    std::vector<std::pair<QAction *, int>> menu;

private:
    Db &m_db;
    std::unique_ptr<ClientDataSet> m_geral, m_empresa, m_setores;
};
