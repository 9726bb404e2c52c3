#pragma once

#include "platform/pivot/PivotTable.h"

#include <QImage>
#include <QWidget>

class QChart;
class QChartView;

// The bar chart of a pivot view: titled "GRÁFICO", one red bar per row of the view with its
// value written beside it.
class PivotChart : public QWidget
{
    Q_OBJECT
public:
    explicit PivotChart(QWidget *parent = nullptr);

    void setData(const PivotChartData &data);
    const PivotChartData &data() const { return m_data; }
    QChartView *chartView() const { return m_view; }

    // The chart drawn straight into a picture; an empty size picks one that fits the bars.
    static QImage render(const PivotChartData &data, QSize size = QSize());
    static QSize naturalSize(const PivotChartData &data);
    static QChart *makeChart(const PivotChartData &data);

private:
    PivotChartData m_data;
    QChartView *m_view = nullptr;
};
