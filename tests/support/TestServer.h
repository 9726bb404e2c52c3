#pragma once

#include "platform/Db.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// The private Firebird server that scripts/fbserver.sh starts for the server tests.
// CTest hands its folder over in TARVO_TEST_SERVER_DIR (the script writes the address and
// SYSDBA's password there); TARVO_TEST_SERVER ("host/port") and TARVO_TEST_SERVER_PASSWORD
// take precedence, to run the tests against a server started by hand.
namespace TestServer {

// Empty when the server's address and password are known, else what is missing.
QString problem();
QString address();
QString password();
// Where database files for the server go (the server runs on this machine).
QString dataDir();
// "address:path" with SYSDBA and the server's password.
DbLocation location(const QString &path);

// Runs body(i, db) on n connections of their own (workstations), in threads started together.
// Returns, per thread, the text of anything thrown out of body (empty when nothing was).
std::vector<QString> onConnections(const DbLocation &location, int n,
                                   const std::function<void(int, Db &)> &body);
// The texts of the threads that failed, one line each; empty when none did.
QString failures(const std::vector<QString> &errors);

} // namespace TestServer

// A new database on the test server, made over TCP by the program's own creation code
// from the schema script; its folder goes away with it.
class ServerDb
{
public:
    ServerDb(); // throws DbError
    QString path() const { return m_path; }
    DbLocation location() const { return TestServer::location(m_path); }
    std::unique_ptr<Db> connect() const { return openFirebird(location()); }
    // A sibling file name in the same folder, for restores and copies.
    QString siblingPath(const QString &fileName) const { return m_dir.filePath(fileName); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
