/*
 * Detects a login already held by another user and lets a USUARIO dataset refuse a save on that
 * ground. emUso reads the candidate rows and keeps exact matches other than the caller's own code.
 * Guarda follows its dataset's state changes to remember the code and login when an edit starts.
 * Its recusa, called before saving, consults emUso only for a new row or a changed login, and
 * shows mensagemEmUso's warning when it refuses.
 */
#include "access/LoginUsuario.h"

#include "platform/Db.h"

namespace LoginUsuario {

bool emUso(Db &db, const QString &login, const QVariant &codigoProprio)
{
    // The server compares ignoring trailing blanks; the login window does not.
    const QVector<QVariantMap> rows =
        db.rows(QStringLiteral("SELECT CDUSUARIO, LOGIN FROM USUARIO WHERE LOGIN = :LOGIN"),
                {{QStringLiteral("LOGIN"), login}});
    // A null or invalid code stands for a new user, so any exact match counts as taken.
    const bool semCodigo = codigoProprio.isNull() || !codigoProprio.isValid();
    for (const QVariantMap &r : rows) {
        // Only exact matches count: a row holding "ana " found for "ana" is skipped.
        if (r.value(QStringLiteral("LOGIN")).toString() != login)
            continue;
        if (semCodigo || r.value(QStringLiteral("CDUSUARIO")).toLongLong() != codigoProprio.toLongLong())
            return true;
    }
    return false;
}

QString mensagemEmUso(const QString &login)
{
    return QStringLiteral("O login \"%1\" já pertence a outro usuário.\rEscolha outro login.").arg(login);
}

} // namespace LoginUsuario

#include "platform/ClientDataSet.h"
#include "platform/MessageService.h"

namespace LoginUsuario {

Guarda::Guarda(ClientDataSet *ds, QObject *parent) : QObject(parent), m_ds(ds)
{
    connect(ds, &ClientDataSet::stateChanged, this, [this] {
        if (m_ds->state() == ClientDataSet::Edit && m_ds->currentPhysRow() >= 0) {
            m_codigo = m_ds->value(QStringLiteral("CDUSUARIO"));
            m_login = m_ds->value(QStringLiteral("LOGIN")).toString();
        } else if (m_ds->state() == ClientDataSet::Insert) {
            m_codigo = QVariant();
            m_login.clear();
        }
    });
}

bool Guarda::recusa(Db &db) const
{
    if (!m_ds->isEditing())
        return false;
    const bool novo = m_ds->state() == ClientDataSet::Insert;
    const QString login = m_ds->value(QStringLiteral("LOGIN")).toString();
    if (!novo && login == m_login)
        return false;
    if (!emUso(db, login, novo ? QVariant() : m_codigo))
        return false;
    Msg::warning(mensagemEmUso(login));
    return true;
}

} // namespace LoginUsuario
