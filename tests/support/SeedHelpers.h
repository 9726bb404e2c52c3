#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Db;
class TestDb;

// Rows and files that many test cases start from, written with bound values.
namespace Seed {

struct Setor
{
    int cd;
    QString nome;
};
// SETOR (CDSETOR, NOME), committed.
void setores(Db &db, const QList<Setor> &rows);
// The three secretariats most cases use: 1 SAUDE, 2 EDUCACAO, 3 OBRAS.
void tresSetores(Db &db);

struct Fornecedor
{
    int cd;
    QString nome;
    int cdSetor;
};
// FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR), committed.
void fornecedores(Db &db, const QList<Fornecedor> &rows);

// TARVOSECRETARIA.INI in dir with the given content, and the content naming a database.
void writeIni(const QString &dir, const QByteArray &content);
QByteArray iniFor(const TestDb &db);

} // namespace Seed
