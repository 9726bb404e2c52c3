#include "reports/GraficoPizza.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QtTest>

namespace {

Money reais(const char *texto) { return *Money::parse(QString::fromLatin1(texto)); }

// Forty activities from 4.9% down to 0.1% of the whole: 24 of them at 2% or more.
QVector<GastoNome> quarentaAtividades()
{
    QVector<GastoNome> linhas;
    for (int i = 1; i <= 40; ++i) {
        const qint64 cents = 100000 * (41 - i) + i;
        linhas.append({QStringLiteral("ATIVIDADE DE NOME BEM COMPRIDO %1").arg(i), Money::fromCents(cents)});
    }
    return linhas;
}

} // namespace

class TestGraficoPizza : public QObject
{
    Q_OBJECT

    std::unique_ptr<GraficoPizza> g;

private slots:
    void init()
    {
        g = std::make_unique<GraficoPizza>();
        g->resize(1100, 620);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QTRY_VERIFY(!g->chart()->plotArea().isEmpty());
    }
    void cleanup() { g.reset(); }

    void slicesLargestFirstWithAmountAndShare()
    {
        g->setDados({{"OBRAS", reais("250,00")}, {"SAUDE & CIA", reais("750,00")}});
        QPieSeries *s = g->serie();
        QCOMPARE(s->count(), 2);
        QCOMPARE(s->slices()[0]->label(), QString("SAUDE &amp; CIA<br>R$ 750,00 (75,0%)"));
        QCOMPARE(s->slices()[1]->label(), QString("OBRAS<br>R$ 250,00 (25,0%)"));
        QCOMPARE(s->slices()[0]->value(), 750.0);
        QVERIFY(s->slices()[0]->isLabelVisible() && s->slices()[1]->isLabelVisible());
        QCOMPARE(s->slices()[0]->labelPosition(), QPieSlice::LabelOutside);
        QVERIFY(s->slices()[0]->brush().color() != s->slices()[1]->brush().color());
        QCOMPARE(g->total(), reais("1000,00"));
    }

    void shareText_data()
    {
        QTest::addColumn<double>("fracao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("third") << 1.0 / 3 << "33,3%";
        QTest::newRow("whole") << 1.0 << "100,0%";
        QTest::newRow("rounds up") << 0.12345 << "12,3%";
        QTest::newRow("small") << 0.0004 << "0,0%";
    }
    void shareText()
    {
        QFETCH(double, fracao);
        QFETCH(QString, texto);
        QCOMPARE(GraficoPizza::textoFracao(fracao), texto);
    }

    // A pie cannot draw a sum at or below zero: such names are listed, not drawn, and the
    // shares are of the drawn part.
    void negativeAndZeroSumsInTheLegendOnly()
    {
        g->setDados({{"ESTORNOS", reais("-50,00")}, {"VACINAS", reais("300,00")}, {"NADA", reais("0,00")},
                     {"EXAMES", reais("100,00")}});
        QCOMPARE(g->serie()->count(), 2);
        const auto &itens = g->itens();
        QCOMPARE(itens.size(), 4);
        QStringList nomes;
        for (const auto &it : itens)
            nomes << it.nome;
        QCOMPARE(nomes, (QStringList{"VACINAS", "EXAMES", "NADA", "ESTORNOS"}));
        QVERIFY(itens[0].naPizza() && itens[1].naPizza());
        QVERIFY(!itens[2].naPizza() && !itens[3].naPizza());
        QCOMPARE(itens[3].total, reais("-50,00"));
        QCOMPARE(itens[0].fracao, 0.75);
        QVERIFY(!itens[3].cor.isValid());
        // The total of the range counts the reversal.
        QCOMPARE(g->total(), reais("350,00"));
    }

    // Many slices: labels under two per cent go to the legend, the others never overlap
    // and stay inside the chart; every slice keeps its own colour.
    void fortyActivitiesStayReadable()
    {
        g->setDados(quarentaAtividades());
        QCOMPARE(g->serie()->count(), 40);
        QVector<QRectF> rotulos;
        QSet<QRgb> cores;
        for (const auto &it : g->itens()) {
            cores.insert(it.cor.rgb());
            QCOMPARE(it.rotulo(), !it.areaRotulo.isEmpty());
            if (it.fracao < GraficoPizza::kMenorRotulo)
                QVERIFY2(!it.rotulo(), qPrintable(it.nome));
            if (!it.rotulo())
                continue;
            QVERIFY(g->chart()->plotArea().contains(it.areaRotulo));
            for (const QRectF &r : std::as_const(rotulos))
                QVERIFY2(!r.intersects(it.areaRotulo), qPrintable(it.nome));
            rotulos.append(it.areaRotulo);
        }
        QCOMPARE(cores.size(), 40);
        QVERIFY(g->itens()[0].rotulo());
        QVERIFY(rotulos.size() >= 8);
    }

    // Labels follow the size of the chart.
    void labelsReplacedOnResize()
    {
        g->setDados(quarentaAtividades());
        const QRectF antes = g->itens()[0].areaRotulo;
        g->resize(700, 450);
        QTRY_VERIFY(g->itens()[0].areaRotulo != antes);
        for (const auto &it : g->itens())
            if (it.rotulo())
                QVERIFY(g->chart()->plotArea().contains(it.areaRotulo));
    }

    void emptyDataClearsTheChart()
    {
        g->setDados({{"OBRAS", reais("1,00")}, {"ESTORNOS", reais("-2,00")}});
        g->limpa();
        QCOMPARE(g->serie()->count(), 0);
        QVERIFY(g->itens().isEmpty());
        QCOMPARE(g->total(), Money());
    }

    // The saved image holds the chart and the whole legend, even where it scrolls.
    void imageHoldsChartAndWholeLegend()
    {
        g->resize(900, 300);
        g->setDados(quarentaAtividades());
        QTRY_COMPARE(g->chartView()->height(), 300);
        const QImage img = g->imagem();
        QVERIFY(img.width() > g->chartView()->width());
        QVERIFY(img.height() > 40 * 20);
        // The first legend row's swatch is painted in the first slice's colour.
        const QColor cor = g->itens()[0].cor;
        bool achou = false;
        for (int y = 0; y < 80 && !achou; ++y)
            for (int x = g->chartView()->width(); x < g->chartView()->width() + 40 && !achou; ++x)
                achou = img.pixelColor(x, y) == cor;
        QVERIFY(achou);
    }
};

QTEST_MAIN(TestGraficoPizza)
#include "tst_graficopizza.moc"
