/*
 * Generates a large benchmark load inside the database rather than binding rows one at a time.
 * semeia first adds secretariats 2 to setores, five users per secretariat and each secretariat's
 * master rows, all in one transaction. It then writes entries with one EXECUTE BLOCK and one
 * transaction per secretariat and year. Master codes lie in fixed strides per secretariat, so the
 * entry block derives valid keys by arithmetic alone. Entry codes run on from 1 without gaps.
 */
#include "BenchRelGeral.h"

#include "platform/Db.h"

#include <QDate>
#include <QString>

namespace BenchRelGeral {

namespace {

// Per secretariat s (1-based), codes start at (s - 1) * step + 1.
constexpr int kGrupos = 12, kAtividades = 80, kFornecedores = 300, kRecursos = 12,
              kBeneficiarios = 3000, kUsuarios = 5;

// Master rows of one secretariat in one statement. Variables are written ": X" inside the
// statements so that Db does not take them for parameters to bind.
QString blocoCadastros(int setor)
{
    return QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER;
BEGIN
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES ((%1 - 1) * %2 + : I, %1,
      'GRUPO DE ATIVIDADES ' || : I || ' DA SECRETARIA ' || %1);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %3) DO BEGIN
    INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO, MARCAR) VALUES (
      (%1 - 1) * %3 + : I, 'ATIVIDADE ' || : I || ' - MANUTENÇÃO E CUSTEIO', %1,
      CASE WHEN MOD(: I, 16) = 0 THEN NULL ELSE (%1 - 1) * %2 + 1 + MOD(: I, %2) END, 'N');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %4) DO BEGIN
    INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR, CIDADE, UF) VALUES (
      (%1 - 1) * %4 + : I, 'FORNECEDOR ' || : I || ' COMÉRCIO E SERVIÇOS LTDA', %1,
      'SANTA CLARA DO OESTE', 'SP');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %5) DO BEGIN
    INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME, BANCO) VALUES (
      (%1 - 1) * %5 + : I, %1, 'RECURSO ' || : I || ' - FUNDO MUNICIPAL', 'BANCO DO BRASIL');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %6) DO BEGIN
    INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, LOGRADOURO, CIDADE, CDSETOR) VALUES (
      (%1 - 1) * %6 + : I, 'BENEFICIÁRIO ' || : I || ' DA SILVA SANTOS',
      'RUA ' || MOD(: I, 97) || ', ' || : I, 'SANTA CLARA DO OESTE', %1);
    I = I + 1;
  END
END)")
        .arg(setor)
        .arg(kGrupos)
        .arg(kAtividades)
        .arg(kFornecedores)
        .arg(kRecursos)
        .arg(kBeneficiarios);
}

// count entries of one secretariat in one year, codes from primeiro on.
QString blocoLancamentos(int setor, int ano, int count, qint64 primeiro, quint32 semente,
                         int usuarioDe, int usuarios)
{
    // Each draw steps a linear congruential generator modulo 2^31 and keeps X / 65536, a value
    // from 0 to 32767, before reducing it with MOD. DIAS is 365 for 2026 and 366 for 2024. U spans
    // -50000 to 1949963 hundredths. QString::arg reads %10 to %12 as two-digit markers, so
    // replacing %1 leaves them intact.
    return QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE X BIGINT = %1;
  DECLARE D DATE;
  DECLARE Q INTEGER;
  DECLARE U BIGINT;
  DECLARE R1 INTEGER;
  DECLARE R2 INTEGER;
  DECLARE R3 INTEGER;
  DECLARE DIAS INTEGER;
BEGIN
  DIAS = DATEDIFF(DAY FROM DATE '%3-01-01' TO DATE '%4-01-01');
  WHILE (I < %2) DO
  BEGIN
    X = MOD(X * 1103515245 + 12345, 2147483648);
    D = DATEADD(MOD(X / 65536, : DIAS) DAY TO DATE '%3-01-01');
    X = MOD(X * 1103515245 + 12345, 2147483648);
    Q = 1 + MOD(X / 65536, 20);
    X = MOD(X * 1103515245 + 12345, 2147483648);
    U = MOD(X / 65536, 20000) * 100 + MOD(X / 1024, 64) - 50000;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R1 = X / 65536;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R2 = X / 65536;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R3 = X / 65536;
    INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDUSUARIO,
      DESCRICAO, DATA, VALOR, OBS, CDBENEFICIARIO, CDSETOR, QUANT, EMPENHADO, DTSALDO, VALUNIT)
    VALUES (%5 + : I,
      (%6 - 1) * %7 + 1 + MOD(: R1, %7),
      CASE WHEN MOD(: R2, 20) = 0 THEN NULL ELSE (%6 - 1) * %8 + 1 + MOD(: R2 / 32, %8) END,
      CASE WHEN MOD(: R3, 30) = 0 THEN NULL ELSE (%6 - 1) * %9 + 1 + MOD(: R3 / 32, %9) END,
      %10 + MOD(: R1 / 8, %11),
      CASE MOD(: R1 / 32, 8)
        WHEN 0 THEN 'MATERIAL DE EXPEDIENTE DIVERSO'
        WHEN 1 THEN 'COMBUSTÍVEL PARA A FROTA MUNICIPAL'
        WHEN 2 THEN 'MEDICAMENTOS DA FARMÁCIA BÁSICA'
        WHEN 3 THEN 'SERVIÇOS DE MANUTENÇÃO PREDIAL'
        WHEN 4 THEN 'GÊNEROS ALIMENTÍCIOS PARA MERENDA ESCOLAR'
        WHEN 5 THEN 'PEÇAS DE REPOSIÇÃO'
        WHEN 6 THEN 'LOCAÇÃO DE EQUIPAMENTOS'
        ELSE 'MATERIAL DE LIMPEZA E HIGIENE' END || ' ' || : I,
      : D, : Q * : U * 0.01,
      CASE WHEN MOD(: R3 / 8, 5) < 3 THEN 'AUTORIZAÇÃO ' || (1 + MOD(: R3 / 64, 999)) || '/%3' ELSE NULL END,
      CASE WHEN MOD(: R2 / 4, 7) = 0 THEN NULL ELSE (%6 - 1) * %12 + 1 + MOD(: R1 / 4, %12) END,
      %6, : Q,
      CASE MOD(: R3 / 16384, 10) WHEN 0 THEN NULL WHEN 1 THEN 'N' WHEN 2 THEN 'N' WHEN 3 THEN 'N'
        WHEN 4 THEN 'N' ELSE 'S' END,
      : D - EXTRACT(DAY FROM : D) + 1, : U * 0.01);
    I = I + 1;
  END
END)")
        .arg(qint64(semente) % 2147483648)
        .arg(count)
        .arg(ano)
        .arg(ano + 1)
        .arg(primeiro)
        .arg(setor)
        .arg(kAtividades)
        .arg(kFornecedores)
        .arg(kRecursos)
        .arg(usuarioDe)
        .arg(usuarios)
        .arg(kBeneficiarios);
}

} // namespace

int semeia(Db &db, const Carga &carga)
{
    {
        DbTransaction tx(db);
        for (int s = 2; s <= carga.setores; ++s)
            db.exec(QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (:CD, :NOME)"),
                    {{QStringLiteral("CD"), s},
                     {QStringLiteral("NOME"), QStringLiteral("SECRETARIA %1").arg(s)}});
        for (int s = 1; s <= carga.setores; ++s) {
            for (int u = 0; u < kUsuarios; ++u) {
                // Secretariat 1 gets users 100 to 104 and secretariat 2 gets 105 to 109; the entry
                // block draws CDUSUARIO from the same range.
                const int cd = 100 + (s - 1) * kUsuarios + u;
                db.exec(QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, "
                                       "MARTER, HABILITADO, CDSETOR) VALUES (:CD, 1, :NOME, :LOGIN, "
                                       "'123', 'N', 'S', :SETOR)"),
                        {{QStringLiteral("CD"), cd},
                         {QStringLiteral("NOME"), QStringLiteral("OPERADOR %1 DA SECRETARIA %2").arg(u + 1).arg(s)},
                         {QStringLiteral("LOGIN"), QStringLiteral("OP%1").arg(cd)},
                         {QStringLiteral("SETOR"), s}});
            }
            db.exec(blocoCadastros(s));
        }
        tx.commit();
    }
    int escritos = 0;
    qint64 proximo = 1;
    for (int s = 1; s <= carga.setores; ++s) {
        const int porAno = s == 1 ? carga.porAnoSetor1 : carga.porAnoOutros;
        for (int a = 0; a < carga.anos; ++a) {
            // With anos 3 and ultimoAno 2026 this gives 2024, 2025 and 2026, in that order.
            const int ano = carga.ultimoAno - carga.anos + 1 + a;
            DbTransaction tx(db);
            // Each year gets the seed semente + s * 97 + a, wrapping as unsigned, and codes
            // starting at proximo. With the defaults, secretariat 1 writes codes 1 to 160000 and
            // secretariat 2 starts at 160001.
            db.exec(blocoLancamentos(s, ano, porAno, proximo, carga.semente + quint32(s * 97 + a),
                                     100 + (s - 1) * kUsuarios, kUsuarios));
            tx.commit();
            proximo += porAno;
            escritos += porAno;
        }
    }
    // The entry screen's codes go on from the last one written.
    db.exec(QStringLiteral("ALTER SEQUENCE GEN_LANCAMENTO RESTART WITH %1").arg(proximo));
    // Equals proximo - 1, because entry codes start at 1.
    return escritos;
}

int grupoComAtividades(Db &db)
{
    // MIN skips the null groups of every sixteenth generated activity, so the code it returns
    // belongs to a group that has activities.
    return int(db.scalar(QStringLiteral("SELECT MIN(CDGRUPO) FROM ATIVIDADE WHERE CDSETOR = 1"))
                   .toLongLong());
}

} // namespace BenchRelGeral
