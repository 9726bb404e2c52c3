#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class ClientDataSet;
class Db;

// Logins must tell users apart: the login window takes the first user it finds with the
// typed login, so a second user with the same login could never log in.
namespace LoginUsuario {

// True when a user other than the one whose code was codigoProprio (null for a new user)
// has exactly this login in the database.
bool emUso(Db &db, const QString &login, const QVariant &codigoProprio);

QString mensagemEmUso(const QString &login);

// Watches a dataset of USUARIO rows: remembers code and login as an edit starts, and tells
// on save whether the row's login is taken by another user. A login left as it was is not
// asked about, so users that already share one can still be edited.
class Guarda : public QObject
{
    Q_OBJECT
public:
    explicit Guarda(ClientDataSet *ds, QObject *parent = nullptr);
    // Shows why and returns true when the row must not be saved.
    bool recusa(Db &db) const;

private:
    ClientDataSet *m_ds;
    QVariant m_codigo;
    QString m_login;
};

} // namespace LoginUsuario
