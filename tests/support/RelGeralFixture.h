#pragma once

#include <QString>

class TestDb;

// Two secretariats with their master rows and entries of March 2026, for the analytic
// entry reports. Secretariat 1 ("SAUDE"):
//   groups 10 "GRUPO A" (activities 1, 2), 11 "GRUPO VAZIO" (none), 12 "GRUPO B" (3);
//   activities 1 "ATIV UM", 2 "ATIV DOIS", 3 "ATIV TRES", 4 "ATIV SEM GRUPO" (no group);
//   suppliers 1 "FORN A", 2 "FORN B"; resources 1 "REC X", 2 "REC Y";
//   beneficiaries 1 "JOSE DA SILVA", 2 "ANA SOUZA"; users 1 "ADMIN" (here), 2 "MARIA" (secretariat 2).
// Entries of secretariat 1 (code: date, activity, supplier, resource, beneficiary, EMPENHADO, value):
//   1: 28/02 1 1 1 1 S 10,00 (before the period)
//   2: 01/03 1 1 1 1 S 100,00             3: 05/03 2 2 1 2 N 50,50 (user 2, quantity 3)
//   4: 10/03 1 1 2 - null 20,00           5: 12/03 3 - - 1 S -30,00
//   6: 15/03 4 2 2 1 N 0,00               7: 20/03 1 2 1 2 S 7,25
//   8: 31/03 2 1 1 - null 1.000,00        9: 01/04 1 1 1 1 S 5,00 (after the period)
// Secretariat 2 ("EDUCACAO") has entry 10 on 15/03 with its own activity 9, supplier 9,
// resource 9 and beneficiary 9 (999,00). The municipality is kMunicipio.
namespace RelGeralFixture {

inline const QString kMunicipio = QStringLiteral("PREFEITURA MUNICIPAL DE SÃO TESTE");

void seed(TestDb &t);

// More entries of secretariat 1 in March 2026 (codes from 100), for lists over pages.
void seedMany(TestDb &t, int count);

} // namespace RelGeralFixture
