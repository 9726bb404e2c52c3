#include "platform/pivot/PivotChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kBarHeight = 26;
const QString kLabelsName = QStringLiteral("pivotBarLabels");

// Values beside the bars written as the grid writes them ("116578,70"); the chart's own labels
// know only its number format. Placed again whenever the plot area moves.
class BarLabels : public QObject
{
public:
    BarLabels(QChart *chart, QAbstractBarSeries *series, const QVector<double> &values,
              const QStringList &texts)
        : QObject(chart), m_chart(chart), m_series(series), m_values(values)
    {
        setObjectName(kLabelsName);
        for (const QString &t : texts) {
            auto *item = new QGraphicsSimpleTextItem(t, chart);
            item->setZValue(10);
            m_items.append(item);
        }
        connect(chart, &QChart::plotAreaChanged, this, &BarLabels::place);
    }

    void place()
    {
        const int n = int(std::min(m_items.size(), m_values.size()));
        for (int i = 0; i < n; ++i) {
            // Category i counts from the bottom: the first row of the view is the top bar.
            const double v = m_values[i];
            const QPointF end = m_chart->mapToPosition(QPointF(v, n - 1 - i), m_series);
            QGraphicsSimpleTextItem *item = m_items[i];
            const QRectF box = item->boundingRect();
            const double x = v < 0 ? end.x() - box.width() - 4 : end.x() + 4;
            item->setPos(x, end.y() - box.height() / 2);
        }
    }

private:
    QChart *m_chart;
    QAbstractBarSeries *m_series;
    QVector<double> m_values;
    QVector<QGraphicsSimpleTextItem *> m_items;
};

} // namespace

PivotChart::PivotChart(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Many rows make a tall chart: it scrolls rather than squeezing bars and names together.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view = new QChartView;
    m_view->setRenderHint(QPainter::Antialiasing);
    scroll->setWidget(m_view);
    layout->addWidget(scroll);
    setData({});
}

void PivotChart::setData(const PivotChartData &data)
{
    m_data = data;
    QChart *old = m_view->chart();
    m_view->setChart(makeChart(data)); // the view does not free the chart it had
    delete old;
    const int altura = naturalSize(data).height();
    m_view->setMinimumHeight(altura);
    setMinimumHeight(std::min(altura, 320));
}

QSize PivotChart::naturalSize(const PivotChartData &data)
{
    const int bars = int(data.categories.size());
    // The chart gives the category names about a third of its width.
    const QFontMetrics fm{QFont()};
    int names = 0;
    for (const QString &c : data.categories)
        names = std::max(names, fm.horizontalAdvance(c));
    return {std::clamp(names * 3 + 160, 900, 2400), std::clamp(bars * kBarHeight + 140, 360, 16000)};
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
    chart->addSeries(series);

    auto *categories = new QBarCategoryAxis;
    QStringList names;
    for (qsizetype i = data.categories.size() - 1; i >= 0; --i)
        names.append(data.categories[i]);
    categories->append(names);
    categories->setTruncateLabels(false);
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
    QStringList texts = data.labels;
    if (texts.size() != data.values.size()) {
        texts.clear();
        for (double v : data.values)
            texts.append(QString::number(v, 'f', 2).replace('.', ','));
    }
    new BarLabels(chart, series, data.values, texts);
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
    if (auto *labels = chart->findChild<QObject *>(kLabelsName, Qt::FindDirectChildrenOnly))
        static_cast<BarLabels *>(labels)->place();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return image;
}
