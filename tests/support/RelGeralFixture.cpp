/*
 * Seeds a test database with the rows that the header's table lists, for the analytic entry
 * reports. One script inserts the company, both secretariats, the users, activity groups,
 * activities, suppliers, resources and beneficiaries. A single transaction then inserts the ten
 * LANCAMENTO rows with bound values. seedMany adds generated entries to secretariat 1. Those
 * entries name activity, supplier, resource, beneficiary and user 1, which are codes that seed
 * inserts.
 */
#include "support/RelGeralFixture.h"

#include "platform/Db.h"
#include "support/TestDb.h"

#include <QDate>

namespace RelGeralFixture {

namespace {

// One LANCAMENTO row. The QVariant members can hold a default QVariant to leave a column without a
// value, as entry 5 does for supplier and resource. valor is text in dot-decimal form, for example
// "50.50", and is bound as written.
struct Entry
{
    int cd, setor;
    QDate data;
    QVariant ativ, forn, rec, benef, usuario, empenhado;
    QString valor;
    int quant;
    QString descricao, obs;
};

} // namespace

void seed(TestDb &t)
{
    t.execScript(QStringLiteral(
        "INSERT INTO EMPRESA (CDEMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE SÃO TESTE');"
        "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAUDE');"
        "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'EDUCACAO');"
        "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'ADMINISTRADORES');"
        "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, CDSETOR) VALUES (1, 1, 'ADMIN', 'ADMIN', 'ADMIN', 1);"
        "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, CDSETOR) VALUES (2, 1, 'MARIA', 'MARIA', 'M', 2);"
        "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (10, 1, 'GRUPO A');"
        "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (11, 1, 'GRUPO VAZIO');"
        "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (12, 1, 'GRUPO B');"
        "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (20, 2, 'GRUPO EDU');"
        "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (1, 'ATIV UM', 1, 10);"
        "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (2, 'ATIV DOIS', 1, 10);"
        "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (3, 'ATIV TRES', 1, 12);"
        "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (4, 'ATIV SEM GRUPO', 1, NULL);"
        "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (9, 'ATIV EDU', 2, 20);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'FORN A', 1);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (2, 'FORN B', 1);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (9, 'FORN EDU', 2);"
        "INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (1, 1, 'REC X');"
        "INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (2, 1, 'REC Y');"
        "INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (9, 2, 'REC EDU');"
        "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, LOGRADOURO, CDSETOR) VALUES (1, 'JOSE DA SILVA', 'RUA A, 1', 1);"
        "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, LOGRADOURO, CDSETOR) VALUES (2, 'ANA SOUZA', 'RUA B, 2', 1);"
        "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, LOGRADOURO, CDSETOR) VALUES (9, 'BEN EDU', 'RUA C, 3', 2)"));

    // The empty value in the table below, standing where the header's list shows "-" or "null".
    const QVariant none;
    // Each row gives the fields in order: code, secretariat, date, activity, supplier, resource,
    // beneficiary, user, EMPENHADO, value, quantity, description, observation. Entries 1 and 9
    // fall on 28/02 and 01/04, one day on each side of March. Entry 10 belongs to secretariat 2,
    // so a March report for secretariat 1 must leave out all three.
    const QList<Entry> entries{
        {1, 1, QDate(2026, 2, 28), 1, 1, 1, 1, 1, "S", "10.00", 1, "ANTES DO PERIODO", ""},
        {2, 1, QDate(2026, 3, 1), 1, 1, 1, 1, 1, "S", "100.00", 2, "MATERIAL DE EXPEDIENTE", "AUT 1/2026"},
        {3, 1, QDate(2026, 3, 5), 2, 2, 1, 2, 2, "N", "50.50", 3, "COMBUSTIVEL", ""},
        {4, 1, QDate(2026, 3, 10), 1, 1, 2, none, 1, none, "20.00", 1, "SEM BENEFICIARIO", ""},
        {5, 1, QDate(2026, 3, 12), 3, none, none, 1, 1, "S", "-30.00", 1, "ESTORNO", ""},
        {6, 1, QDate(2026, 3, 15), 4, 2, 2, 1, 1, "N", "0.00", 4, "DOACAO", ""},
        {7, 1, QDate(2026, 3, 20), 1, 2, 1, 2, 1, "S", "7.25", 5, "LANCHE", "AUT 2/2026"},
        {8, 1, QDate(2026, 3, 31), 2, 1, 1, none, 1, none, "1000.00", 6, "ULTIMO DIA", ""},
        {9, 1, QDate(2026, 4, 1), 1, 1, 1, 1, 1, "S", "5.00", 1, "DEPOIS DO PERIODO", ""},
        {10, 2, QDate(2026, 3, 15), 9, 9, 9, 9, 2, "S", "999.00", 1, "OUTRA SECRETARIA", ""},
    };
    // All ten inserts run in one transaction and become visible together at the commit below.
    DbTransaction tx(t.db());
    for (const Entry &e : entries) {
        // An empty observation is bound as an empty QVariant rather than as '', so rows 1 and 3 to
        // 10 differ from row 2 and row 7 by having no OBS value at all.
        t.db().exec(QStringLiteral(
                        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, CDATIVIDADE, CDFORNECEDOR, "
                        "CDRECURSO, CDBENEFICIARIO, CDUSUARIO, EMPENHADO, VALOR, QUANT, DESCRICAO, OBS) "
                        "VALUES (:CD, :SETOR, :DATA, :ATIV, :FORN, :REC, :BENEF, :USU, :EMP, :VALOR, "
                        ":QUANT, :DESCR, :OBS)"),
                    {{"CD", e.cd}, {"SETOR", e.setor}, {"DATA", e.data}, {"ATIV", e.ativ},
                     {"FORN", e.forn}, {"REC", e.rec}, {"BENEF", e.benef}, {"USU", e.usuario},
                     {"EMP", e.empenhado}, {"VALOR", e.valor}, {"QUANT", e.quant},
                     {"DESCR", e.descricao}, {"OBS", e.obs.isEmpty() ? QVariant() : QVariant(e.obs)}});
    }
    tx.commit();
}

// Codes start at 100, so they never meet the ten codes of seed. The date cycles through 2 + i %
// 28, which keeps every row between 2 and 29 March: i = 30 gives 2 + 2, that is 4 March. A count
// of zero or less inserts nothing and commits an empty transaction.
void seedMany(TestDb &t, int count)
{
    DbTransaction tx(t.db());
    for (int i = 0; i < count; ++i) {
        // The description is zero-padded to three digits, so i = 7 gives "ITEM 007" and text order
        // matches number order while i stays below 1000.
        t.db().exec(QStringLiteral(
                        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, DATA, CDATIVIDADE, CDFORNECEDOR, "
                        "CDRECURSO, CDBENEFICIARIO, CDUSUARIO, EMPENHADO, VALOR, QUANT, DESCRICAO) "
                        "VALUES (:CD, 1, :DATA, 1, 1, 1, 1, 1, 'S', 1, 1, :DESCR)"),
                    {{"CD", 100 + i}, {"DATA", QDate(2026, 3, 2 + i % 28)},
                     {"DESCR", QStringLiteral("ITEM %1").arg(i, 3, 10, QLatin1Char('0'))}});
    }
    tx.commit();
}

} // namespace RelGeralFixture
