#pragma once

#include <QString>
#include <functional>

class ClientDataSet;
class Db;
class QAction;
class QMdiArea;

// What screens need from the main window, and nothing more: the connection, the three
// records held open for the whole run, the secretariat chooser and the menu walk.
// The main window registers itself; tests register a small fake.
class Shell
{
public:
    virtual ~Shell() = default;

    virtual Db *db() const = 0;
    virtual ClientDataSet *geral() const = 0;   // tb_geral
    virtual ClientDataSet *empresa() const = 0; // tb_Empresa
    virtual ClientDataSet *setores() const = 0; // TB_Setor
    // Screens hide the master user's secretariat chooser while active, show it on close.
    virtual void hideSecretariatChoice() = 0;
    virtual void showSecretariatChoice() = 0;
    // Three levels in menu order, separators skipped (the order of the access rows).
    virtual void forEachMenuItem(const std::function<void(QAction *item, int level)> &fn) const = 0;
    // Where the screens live; null when screens are shown as plain windows (tests).
    virtual QMdiArea *mdiArea() const = 0;

    // The monthly activity limit is on only for exactly "S".
    bool usaLimiteAtividade() const;
    // The municipality's name, read when asked (printouts, login).
    QString nomeEmpresa() const;

    static Shell *instance();
    static void setInstance(Shell *shell);
};
