#pragma once

#include "platform/Db.h"

#include <QString>
#include <QTemporaryDir>

// A Firebird server of the test's own, started by scripts/fbserver.sh in a temporary folder,
// that the test may stop and start again (same port, password and databases) without
// disturbing the server the other tests share. The script is named by the environment
// variable TARVO_FBSERVER_SCRIPT (CTest sets it for the server tests).
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Empty when the server runs; otherwise why it does not.
    QString problem() const { return m_problem; }
    // Each returns the script's complaint, empty when it did what it was asked.
    QString stop();
    QString restart();

    QString address() const { return m_address; }
    // "address:path" with SYSDBA and the server's password.
    DbLocation location(const QString &path) const;
    // A new database file for this server, made from the schema script.
    QString createDatabase(const QString &fileName);

private:
    QString run(const QString &action);

    QTemporaryDir m_dir;
    QString m_problem;
    QString m_address;
    QString m_password;
};
