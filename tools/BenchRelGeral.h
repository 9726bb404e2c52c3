#pragma once

#include <QtGlobal>

class Db;

// Load for the analytic entry report's measurements: secretariats with their master rows
// (groups, activities, suppliers, resources, beneficiaries, users) and entries spread over
// whole years, generated inside the database. The scale benchmark can call it as well.
namespace BenchRelGeral {

struct Carga
{
    int anos = 1;               // whole years, the last one being ultimoAno
    int ultimoAno = 2026;
    int porAnoSetor1 = 160000;  // entries a year of secretariat 1
    int porAnoOutros = 40000;   // entries a year of every other secretariat
    int setores = 2;
    quint32 semente = 7;
};

// Expects DemoData::seedMinimum to have run (secretariat 1, user 1). Returns the number of
// entries written. About one entry in seven has no beneficiary, one in twenty no
// supplier, one in thirty no resource, one in ten a null EMPENHADO.
int semeia(Db &db, const Carga &carga);

// Code of secretariat 1's first activity group that has activities.
int grupoComAtividades(Db &db);

} // namespace BenchRelGeral
