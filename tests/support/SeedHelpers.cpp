/*
 * Writes the starting rows and the INI file that many cases share. Each insert helper binds every
 * row's values and runs all its rows in one transaction, committed at the end.
 */
#include "support/SeedHelpers.h"

#include "platform/Db.h"
#include "support/TestDb.h"

#include <QFile>
#include <QtTest>

namespace Seed {

void setores(Db &db, const QList<Setor> &rows)
{
    DbTransaction tx(db);
    for (const Setor &s : rows)
        db.exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (:CD, :NOME)"),
                {{QStringLiteral("CD"), s.cd}, {QStringLiteral("NOME"), s.nome}});
    tx.commit();
}

void tresSetores(Db &db)
{
    setores(db, {{1, QStringLiteral("SAUDE")}, {2, QStringLiteral("EDUCACAO")}, {3, QStringLiteral("OBRAS")}});
}

void fornecedores(Db &db, const QList<Fornecedor> &rows)
{
    DbTransaction tx(db);
    for (const Fornecedor &f : rows)
        db.exec(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (:CD, :NOME, :SETOR)"),
                {{QStringLiteral("CD"), f.cd}, {QStringLiteral("NOME"), f.nome}, {QStringLiteral("SETOR"), f.cdSetor}});
    tx.commit();
}

// QVERIFY returns from this function when the file cannot be opened. The failure is recorded for
// the running test case, and the caller still goes on.
void writeIni(const QString &dir, const QByteArray &content)
{
    QFile f(dir + QStringLiteral("/TARVOSECRETARIA.INI"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray iniFor(const TestDb &db)
{
    // Builds the file with CRLF line endings, with the database path in local 8-bit encoding under
    // [DADOS] SERVIDOR.
    return "[DADOS]\r\nSERVIDOR=" + db.path().toLocal8Bit() + "\r\n";
}

} // namespace Seed
