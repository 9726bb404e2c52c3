#include "platform/pivot/PivotChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kBarHeight = 26;

} // namespace

PivotChart::PivotChart(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view);
    setData({});
}

void PivotChart::setData(const PivotChartData &data)
{
    m_data = data;
    QChart *old = m_view->chart();
    m_view->setChart(makeChart(data)); // the view does not free the chart it had
    delete old;
    setMinimumHeight(std::min(naturalSize(data).height(), 320));
}

QSize PivotChart::naturalSize(const PivotChartData &data)
{
    const int bars = int(data.categories.size());
    return {900, std::clamp(bars * kBarHeight + 140, 360, 16000)};
}

// Names run along the left, so long member names stay readable: horizontal bars.
QChart *PivotChart::makeChart(const PivotChartData &data)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("GRÁFICO"));
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setLocalizeNumbers(true);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);

    auto *set = new QBarSet(data.seriesName);
    set->setColor(Qt::red);
    set->setBorderColor(QColor(150, 0, 0));
    set->setLabelColor(Qt::black);
    double low = 0, high = 0;
    // Bars run top to bottom in the order of the view: the category axis counts upwards.
    for (qsizetype i = data.values.size() - 1; i >= 0; --i) {
        const double v = std::round(data.values[i] * 100.0) / 100.0;
        set->append(v);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(15);
    chart->addSeries(series);

    auto *categories = new QBarCategoryAxis;
    QStringList names;
    for (qsizetype i = data.categories.size() - 1; i >= 0; --i)
        names.append(data.categories[i]);
    categories->append(names);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);

    auto *values = new QValueAxis;
    // Room beyond the longest bar for its label.
    const double span = std::max(high - low, 1.0);
    values->setRange(low < 0 ? low - span * 0.15 : 0, high + span * 0.15);
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    return chart;
}

QImage PivotChart::render(const PivotChartData &data, QSize size)
{
    if (!size.isValid() || size.isEmpty())
        size = naturalSize(data);
    QGraphicsScene scene;
    QChart *chart = makeChart(data);
    scene.addItem(chart); // the scene frees it
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    if (chart->layout())
        chart->layout()->activate();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return image;
}
