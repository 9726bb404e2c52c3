/*
 * Checks the two functions that total expense entries for a chart, somaGastos and
 * somaGastosPorNome; most cases run against both through a Forma function pointer passed as test
 * data. Each case gets a fresh TestDb from init and inserts sectors, activity groups, activities
 * and entries in one committed transaction. It then calls the chosen function with a chart kind
 * and a search of start date, end date and sector code. The returned name and amount rows are
 * compared in full, order included, and come out sorted by name. Cases cover inclusive date
 * bounds, negative amounts, groupless activities, sector filtering, merging of equal names and
 * empty ranges.
 */
#include "reports/GastosGrafico.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {

using Linhas = QVector<GastoNome>;
using Forma = QVector<GastoNome> (*)(Db &, TipoGrafico, const BuscaGrafico &);

// Reads an amount with a decimal comma; the result is dereferenced unchecked, so each literal
// passed must parse.
Money reais(const char *texto) { return *Money::parse(QString::fromLatin1(texto)); }

} // namespace

// Registered so these types can travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(TipoGrafico)
Q_DECLARE_METATYPE(GastoNome)
Q_DECLARE_METATYPE(Forma)

// Both forms (sums per code named afterwards, and grouped by name in the database) must
// give the same rows, so every case runs on both.
class TestGastosGrafico : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;
    // Last entry code used. lanca pre-increments it, so entries get 1, 2, 3 and so on, and init
    // restarts it for each case's fresh database.
    int m_lancamento = 0;

    void setor(int cd, const char *nome)
    {
        t->db().exec("INSERT INTO SETOR (CDSETOR, NOME) VALUES (:CD, :NOME)", {{"CD", cd}, {"NOME", nome}});
    }
    void grupo(int cd, int setor, const char *nome)
    {
        t->db().exec("INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (:CD, :S, :NOME)",
                     {{"CD", cd}, {"S", setor}, {"NOME", nome}});
    }
    // A group of 0 is stored as NULL, meaning the activity belongs to no group.
    void atividade(int cd, int setor, const char *nome, int grupo = 0)
    {
        t->db().exec("INSERT INTO ATIVIDADE (CDATIVIDADE, CDSETOR, NOME, CDGRUPO) VALUES (:CD, :S, :NOME, :G)",
                     {{"CD", cd}, {"S", setor}, {"NOME", nome}, {"G", grupo ? QVariant(grupo) : QVariant()}});
    }
    // An activity of 0 likewise becomes NULL, giving an entry with no activity.
    void lanca(int setor, int atividade, const QDate &data, const char *valor)
    {
        t->db().exec("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDATIVIDADE, DATA, VALOR) "
                     "VALUES (:CD, :S, :A, :D, :V)",
                     {{"CD", ++m_lancamento},
                      {"S", setor},
                      {"A", atividade ? QVariant(atividade) : QVariant()},
                      {"D", data},
                      {"V", QVariant::fromValue(reais(valor))}});
    }

    // Shared data for the cases that vary only by form: one row per function.
    static void asDuasFormas()
    {
        QTest::addColumn<Forma>("forma");
        QTest::newRow("per code") << Forma(somaGastos);
        QTest::newRow("by name") << Forma(somaGastosPorNome);
    }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        m_lancamento = 0;
    }
    void cleanup() { t.reset(); }

    // Entries on either bound count, one day outside does not; on every chart.
    void bothBoundsCounted_data()
    {
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<TipoGrafico>("tipo");
        QTest::addColumn<QString>("nome");
        // Each chart kind is paired with the single name it should show for the same entries: the
        // sector, the activity or its group.
        for (auto [tipo, rotulo, nome] : {std::tuple{TipoGrafico::Secretaria, "secretariat", "SAUDE"},
                                          std::tuple{TipoGrafico::Atividade, "activity", "VACINAS"},
                                          std::tuple{TipoGrafico::Grupo, "group", "ATENCAO BASICA"}}) {
            QTest::addRow("%s / per code", rotulo) << Forma(somaGastos) << tipo << QString(nome);
            QTest::addRow("%s / by name", rotulo) << Forma(somaGastosPorNome) << tipo << QString(nome);
        }
    }
    void bothBoundsCounted()
    {
        QFETCH(Forma, forma);
        QFETCH(TipoGrafico, tipo);
        QFETCH(QString, nome);
        DbTransaction tx(t->db());
        setor(1, "SAUDE");
        grupo(1, 1, "ATENCAO BASICA");
        atividade(10, 1, "VACINAS", 1);
        lanca(1, 10, QDate(2024, 12, 31), "1000,00");
        lanca(1, 10, QDate(2025, 1, 1), "10,25");
        lanca(1, 10, QDate(2025, 1, 15), "200,00");
        lanca(1, 10, QDate(2025, 1, 31), "3,50");
        lanca(1, 10, QDate(2025, 2, 1), "5000,00");
        tx.commit();
        // Only the three January entries count: 10,25 + 200,00 + 3,50 = 213,75. The 31 December
        // and 1 February entries each fall one day outside.
        const Linhas linhas = forma(t->db(), tipo, {QDate(2025, 1, 1), QDate(2025, 1, 31), 1});
        QCOMPARE(linhas, (Linhas{{nome, reais("213,75")}}));
    }

    // No sign filter: reversals reduce their slice, a name can sum below zero.
    void negativeValuesReduceTheirSlice_data()
    {
        asDuasFormas();
    }
    void negativeValuesReduceTheirSlice()
    {
        QFETCH(Forma, forma);
        DbTransaction tx(t->db());
        setor(1, "SAUDE");
        atividade(10, 1, "VACINAS");
        atividade(11, 1, "ESTORNOS");
        lanca(1, 10, QDate(2025, 3, 1), "100,00");
        lanca(1, 10, QDate(2025, 3, 2), "-30,01");
        lanca(1, 11, QDate(2025, 3, 3), "-12,00");
        tx.commit();
        const Linhas linhas = forma(t->db(), TipoGrafico::Atividade, {QDate(2025, 3, 1), QDate(2025, 3, 31), 1});
        // VACINAS sums 100,00 - 30,01 = 69,99, and ESTORNOS keeps its lone -12,00 as a row below
        // zero.
        QCOMPARE(linhas, (Linhas{{"ESTORNOS", reais("-12,00")}, {"VACINAS", reais("69,99")}}));
    }

    // Entries of an activity without a group, or without an activity, are in no group's slice;
    // a group is found by its code even when another secretariat owns it.
    void groupChartSkipsActivitiesWithoutGroup_data()
    {
        asDuasFormas();
    }
    void groupChartSkipsActivitiesWithoutGroup()
    {
        QFETCH(Forma, forma);
        DbTransaction tx(t->db());
        setor(1, "SAUDE");
        setor(2, "EDUCACAO");
        grupo(1, 1, "ATENCAO BASICA");
        grupo(2, 2, "MERENDA");
        atividade(10, 1, "VACINAS", 1);
        atividade(11, 1, "AVULSA");
        atividade(12, 1, "ALIMENTACAO", 2);
        lanca(1, 10, QDate(2025, 5, 1), "40,00");
        lanca(1, 11, QDate(2025, 5, 1), "999,00");
        lanca(1, 0, QDate(2025, 5, 1), "888,00");
        lanca(1, 12, QDate(2025, 5, 2), "7,00");
        tx.commit();
        // Only VACINAS (group 1, 40,00) and ALIMENTACAO (group 2, 7,00) count. The 999,00 of the
        // groupless AVULSA and the 888,00 with no activity are dropped. MERENDA still appears in
        // sector 1's chart, since ALIMENTACAO is sector 1's activity though its group is sector
        // 2's.
        const Linhas linhas = forma(t->db(), TipoGrafico::Grupo, {QDate(2025, 5, 1), QDate(2025, 5, 31), 1});
        QCOMPARE(linhas, (Linhas{{"ATENCAO BASICA", reais("40,00")}, {"MERENDA", reais("7,00")}}));
    }

    // The chosen secretariat is charted whatever the session's is; only its entries count,
    // and only through its own activities.
    void chartsTheChosenSecretariat_data()
    {
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<TipoGrafico>("tipo");
        QTest::addColumn<Linhas>("setor1");
        QTest::addColumn<Linhas>("setor2");
        for (auto [forma, rotulo] : {std::pair{Forma(somaGastos), "per code"},
                                     std::pair{Forma(somaGastosPorNome), "by name"}}) {
            // Sector 2's activity chart lists AULAS and TRANSPORTE apart. Its group chart merges
            // both into ENSINO: 20,00 + 300,00 = 320,00.
            QTest::addRow("activity / %s", rotulo)
                << forma << TipoGrafico::Atividade << Linhas{{"VACINAS", reais("1,00")}}
                << Linhas{{"AULAS", reais("20,00")}, {"TRANSPORTE", reais("300,00")}};
            QTest::addRow("group / %s", rotulo) << forma << TipoGrafico::Grupo
                                                << Linhas{{"ATENCAO BASICA", reais("1,00")}}
                                                << Linhas{{"ENSINO", reais("320,00")}};
        }
    }
    void chartsTheChosenSecretariat()
    {
        QFETCH(Forma, forma);
        QFETCH(TipoGrafico, tipo);
        QFETCH(Linhas, setor1);
        QFETCH(Linhas, setor2);
        DbTransaction tx(t->db());
        setor(1, "SAUDE");
        setor(2, "EDUCACAO");
        grupo(1, 1, "ATENCAO BASICA");
        grupo(2, 2, "ENSINO");
        atividade(10, 1, "VACINAS", 1);
        atividade(20, 2, "AULAS", 2);
        atividade(21, 2, "TRANSPORTE", 2);
        lanca(1, 10, QDate(2025, 6, 1), "1,00");
        lanca(2, 20, QDate(2025, 6, 1), "20,00");
        lanca(2, 21, QDate(2025, 6, 2), "300,00");
        // An entry of secretariat 2 pointing at secretariat 1's activity is in neither chart.
        lanca(2, 10, QDate(2025, 6, 3), "4000,00");
        tx.commit();
        QCOMPARE(forma(t->db(), tipo, {QDate(2025, 6, 1), QDate(2025, 6, 30), 1}), setor1);
        QCOMPARE(forma(t->db(), tipo, {QDate(2025, 6, 1), QDate(2025, 6, 30), 2}), setor2);
    }

    // Rows are per name: equal names of different codes add up into one.
    void sameNameFormsOneSlice_data()
    {
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<TipoGrafico>("tipo");
        QTest::addColumn<Linhas>("esperado");
        for (auto [forma, rotulo] : {std::pair{Forma(somaGastos), "per code"},
                                     std::pair{Forma(somaGastosPorNome), "by name"}}) {
            // The secretariat chart totals every sector even though the search names sector 1.
            // Both SAUDE codes merge into 1 + 10 + 100 = 111,00, beside OBRAS with 5,00.
            QTest::addRow("secretariat / %s", rotulo)
                << forma << TipoGrafico::Secretaria
                << Linhas{{"OBRAS", reais("5,00")}, {"SAUDE", reais("111,00")}};
            // The activity and group charts stay within sector 1. COMPRAS of codes 10 and 11 merge
            // into 1 + 10 = 11,00, leaving out sector 2's COMPRAS; groups 1 and 2, both named
            // GERAL, give the same 11,00.
            QTest::addRow("activity / %s", rotulo)
                << forma << TipoGrafico::Atividade << Linhas{{"COMPRAS", reais("11,00")}};
            QTest::addRow("group / %s", rotulo) << forma << TipoGrafico::Grupo << Linhas{{"GERAL", reais("11,00")}};
        }
    }
    void sameNameFormsOneSlice()
    {
        QFETCH(Forma, forma);
        QFETCH(TipoGrafico, tipo);
        QFETCH(Linhas, esperado);
        DbTransaction tx(t->db());
        setor(1, "SAUDE");
        setor(2, "SAUDE");
        setor(3, "OBRAS");
        grupo(1, 1, "GERAL");
        grupo(2, 1, "GERAL");
        atividade(10, 1, "COMPRAS", 1);
        atividade(11, 1, "COMPRAS", 2);
        atividade(20, 2, "COMPRAS");
        atividade(30, 3, "OBRA");
        lanca(1, 10, QDate(2025, 7, 1), "1,00");
        lanca(1, 11, QDate(2025, 7, 1), "10,00");
        lanca(2, 20, QDate(2025, 7, 1), "100,00");
        lanca(3, 30, QDate(2025, 7, 1), "5,00");
        tx.commit();
        QCOMPARE(forma(t->db(), tipo, {QDate(2025, 7, 1), QDate(2025, 7, 31), 1}), esperado);
    }

    void emptyRangeGivesNoRow_data()
    {
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<TipoGrafico>("tipo");
        // Every chart kind against both forms.
        for (auto [forma, rotulo] : {std::pair{Forma(somaGastos), "per code"},
                                     std::pair{Forma(somaGastosPorNome), "by name"}}) {
            QTest::addRow("secretariat / %s", rotulo) << forma << TipoGrafico::Secretaria;
            QTest::addRow("activity / %s", rotulo) << forma << TipoGrafico::Atividade;
            QTest::addRow("group / %s", rotulo) << forma << TipoGrafico::Grupo;
        }
    }
    void emptyRangeGivesNoRow()
    {
        QFETCH(Forma, forma);
        QFETCH(TipoGrafico, tipo);
        DbTransaction tx(t->db());
        setor(1, "SAUDE");
        grupo(1, 1, "GERAL");
        atividade(10, 1, "COMPRAS", 1);
        lanca(1, 10, QDate(2025, 7, 1), "1,00");
        tx.commit();
        // The only entry, on 1 July, falls one day before this range starts.
        QVERIFY(forma(t->db(), tipo, {QDate(2025, 7, 2), QDate(2025, 12, 31), 1}).isEmpty());
        // An end before the start is an empty range too.
        QVERIFY(forma(t->db(), tipo, {QDate(2025, 7, 31), QDate(2025, 7, 1), 1}).isEmpty());
    }
};

// Runs the cases without a GUI application; nothing here creates widgets.
QTEST_GUILESS_MAIN(TestGastosGrafico)
#include "tst_gastosgrafico.moc"
