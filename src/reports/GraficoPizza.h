#pragma once

#include "reports/GastosGrafico.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QPieSeries;
class QPieSlice;
class QScrollArea;
class LegendaGrafico;

// A spending pie with its legend beside it. Each slice is labelled outside with its name,
// amount and share; labels that would be too small or collide with a larger one are left
// to the legend, which lists every row. A pie cannot draw a negative or zero sum, so
// those rows appear in the legend only.
class GraficoPizza : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QString nome;
        Money total;
        QColor cor;             // invalid for rows outside the pie
        double fracao = 0;      // of the pie's total; 0 outside the pie
        QPieSlice *fatia = nullptr;
        QRectF areaRotulo;      // where the label is drawn, in chart coordinates; empty if not
        bool naPizza() const { return fatia != nullptr; }
        bool rotulo() const;    // label drawn on the pie
    };

    // Slices smaller than this share keep their label in the legend only.
    static constexpr double kMenorRotulo = 0.02;

    explicit GraficoPizza(QWidget *parent = nullptr);

    void setTitulo(const QString &titulo);
    QString titulo() const;
    // Lines above the legend (what was searched).
    void setCabecalho(const QStringList &linhas);
    QStringList cabecalho() const { return m_cabecalho; }
    // Replaces the slices; rows are drawn largest first.
    void setDados(const QVector<GastoNome> &linhas);
    void limpa() { setDados({}); }

    // In drawing order: pie slices first, then the rows left out of the pie.
    const QVector<Item> &itens() const { return m_itens; }
    bool vazio() const { return m_itens.isEmpty(); }
    // Sum of every row, those outside the pie included.
    Money total() const;

    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    QPieSeries *serie() const { return m_serie; }

    // The chart and the whole legend side by side, as saved to a file.
    QImage imagem() const;
    // The pie and its labels without the title, at escala times the screen's resolution
    // (printouts).
    QImage imagemGrafico(qreal escala) const;

    // "12,3%".
    static QString textoFracao(double fracao);

private:
    void ajustaRotulos();
    void ajustaLarguraLegenda();

    QChart *m_chart;
    QChartView *m_view;
    QPieSeries *m_serie;
    LegendaGrafico *m_legenda;
    QScrollArea *m_legendaArea;
    QVector<Item> m_itens;
    QStringList m_cabecalho;
};
