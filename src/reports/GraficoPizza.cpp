/*
 * Turns the chart rows into a pie beside a hand-painted legend. setDados sorts the rows largest
 * first, gives each positive row a coloured slice with an outside label and keeps every row, slice
 * or not, in m_itens. The legend reads that vector through a pointer rather than a copy, and is
 * told again after each change. ajustaRotulos runs after new data and on every change of the plot
 * area: it sizes the pie so labels fit, then shows only the labels that stay inside and clear of
 * larger ones. imagem and imagemGrafico paint the same widgets into images for saving and
 * printing.
 */
#include "reports/GraficoPizza.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QtMath>
#include <algorithm>

namespace {

// Arm from the pie's edge to its label, as a share of the radius.
constexpr double kBraco = 0.10;
constexpr double kFolga = 4;       // space kept between labels and around them
constexpr int kMaxRotulo = 250;    // widest label name, in pixels; the legend has the full one

// The fixed colours serve the first slices. Past them a colour is computed, e.g. i = 12 gives hue
// fmod(0.11 + 7.416, 1) ≈ 0.526, saturation 0.40 and value 0.72, since 12 is even.
QColor corFatia(int i)
{
    static const QRgb base[] = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F, 0xEDC948,
                                0xB07AA1, 0xFF9DA7, 0x9C755F, 0xBAB0AC, 0x8CD17D, 0xA0CBE8};
    constexpr int n = int(sizeof(base) / sizeof(base[0]));
    if (i < n)
        return QColor(base[i]);
    // Beyond the fixed set, hues spread by the golden ratio keep neighbours apart.
    const double h = std::fmod(0.11 + i * 0.6180339887, 1.0);
    // Saturation cycles through three steps and value through two, so computed neighbours also
    // differ in lightness.
    const double s = 0.40 + 0.15 * (i % 3);
    const double v = (i % 2) ? 0.88 : 0.72;
    return QColor::fromHsvF(float(h), float(s), float(v));
}

// Used both for the slice labels and for measuring them in ajustaRotulos and setDados. The
// measured sizes match what is drawn only while both use this font.
QFont fonteRotulo()
{
    QFont f;
    f.setPointSize(9);
    return f;
}

// The amount, then the share in parentheses, e.g. a share of 0.25 gives "(25,0%)" after the
// amount.
QString textoLinha(const GraficoPizza::Item &it)
{
    return it.total.toCurrencyText() + QStringLiteral(" (") + GraficoPizza::textoFracao(it.fracao)
           + QLatin1Char(')');
}

} // namespace

// Every row with its colour, amount and share; painted by hand so that a saved image
// holds the whole list, not only the part scrolled into view.
class LegendaGrafico : public QWidget
{
public:
    // A white background makes the legend on screen look like the one painted into images.
    explicit LegendaGrafico(QWidget *parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

    // Keeps the pointer, not a copy. The vector must outlive the legend, and this must be called
    // again after it changes, because mede measures the columns only here.
    void setDados(const QVector<GraficoPizza::Item> *itens, Money total)
    {
        m_itens = itens;
        m_total = total;
        mede();
    }
    void setCabecalho(const QStringList &linhas)
    {
        m_cabecalho = linhas;
        mede();
    }

    // The minimum equals the hint, so inside the scroll area the legend keeps its full height and
    // the area scrolls instead of squeezing rows.
    QSize sizeHint() const override { return {m_largura, altura()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Mirrors the steps of pinta and must change with them. Example with 20-pixel lines, two
    // header lines and five rows all in the pie: 20 + 40 + 10 + 100 + 10 + 20 = 200.
    int altura() const
    {
        const int linha = linhaAltura();
        int h = 2 * kMargem + int(m_cabecalho.size()) * linha;
        if (!m_cabecalho.isEmpty())
            h += kMargem;
        if (m_itens && !m_itens->isEmpty()) {
            h += int(m_itens->size()) * linha + kMargem + linha;
            if (temForaDaPizza())
                h += linha;
        }
        return h;
    }

    // Takes the width as an argument so imagem can paint at the scroll area's width. Drawing uses
    // only the legend's font and data, not its place on screen.
    void pinta(QPainter &p, int largura) const
    {
        p.save();
        p.setFont(font());
        const QFontMetrics fm(font());
        const int linha = linhaAltura();
        int y = kMargem;
        QFont negrito = font();
        negrito.setBold(true);
        for (const QString &c : m_cabecalho) {
            p.setFont(negrito);
            p.setPen(QColor(0x20, 0x20, 0x20));
            p.drawText(QRect(kMargem, y, largura - 2 * kMargem, linha), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(negrito).elidedText(c, Qt::ElideRight, largura - 2 * kMargem));
            y += linha;
        }
        p.setFont(font());
        if (!m_cabecalho.isEmpty())
            y += kMargem;
        if (!m_itens || m_itens->isEmpty()) {
            p.restore();
            return;
        }
        // Columns are laid out from the right: the share flush right, the amount 10 pixels left of
        // it, and the name in what remains, at least 20 pixels.
        const int xNome = kMargem + kQuadro + 6;
        const int xFracao = largura - kMargem - m_colFracao;
        const int xValor = xFracao - 10 - m_colValor;
        const int larguraNome = std::max(20, xValor - 10 - xNome);
        for (const GraficoPizza::Item &it : *m_itens) {
            const QRect quadro(kMargem, y + (linha - kQuadro) / 2, kQuadro, kQuadro);
            // Pie rows show a filled square in their slice's colour. Rows outside the pie have no
            // colour, so they get a grey outline and a dash for the share.
            if (it.naPizza()) {
                p.fillRect(quadro, it.cor);
            } else {
                p.setPen(QColor(0x90, 0x90, 0x90));
                p.drawRect(quadro.adjusted(0, 0, -1, -1));
            }
            // Negative amounts are drawn in red.
            p.setPen(it.total.cents() < 0 ? QColor(0xB0, 0x00, 0x20) : QColor(0x20, 0x20, 0x20));
            p.drawText(QRect(xNome, y, larguraNome, linha), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(it.nome, Qt::ElideRight, larguraNome));
            p.drawText(QRect(xValor, y, m_colValor, linha), Qt::AlignRight | Qt::AlignVCenter,
                       it.total.toCurrencyText());
            p.drawText(QRect(xFracao, y, m_colFracao, linha), Qt::AlignRight | Qt::AlignVCenter,
                       it.naPizza() ? GraficoPizza::textoFracao(it.fracao) : QStringLiteral("—"));
            y += linha;
        }
        y += kMargem / 2;
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(kMargem, y, largura - kMargem, y);
        y += kMargem / 2;
        p.setFont(negrito);
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(QRect(xNome, y, larguraNome, linha), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("TOTAL"));
        // The total is bold while mede measured in the regular font, so its box reaches 40 pixels
        // further left to leave room for the wider text.
        p.drawText(QRect(xValor - 40, y, m_colValor + 40, linha), Qt::AlignRight | Qt::AlignVCenter,
                   m_total.toCurrencyText());
        y += linha;
        if (temForaDaPizza()) {
            QFont nota = font();
            nota.setItalic(true);
            p.setFont(nota);
            p.setPen(QColor(0x60, 0x60, 0x60));
            p.drawText(QRect(kMargem, y, largura - 2 * kMargem, linha), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("— valor negativo ou nulo: fora do gráfico"));
        }
        p.restore();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        pinta(p, width());
    }

private:
    static constexpr int kMargem = 10;
    static constexpr int kQuadro = 12;

    // At least 20 pixels per line, otherwise the font's height plus 6.
    int linhaAltura() const { return std::max(20, QFontMetrics(font()).height() + 6); }

    bool temForaDaPizza() const
    {
        return m_itens && std::any_of(m_itens->cbegin(), m_itens->cend(),
                                      [](const GraficoPizza::Item &it) { return !it.naPizza(); });
    }

    // Recomputes the widths that pinta and sizeHint use. The name column is held between 140 and
    // 260 pixels: a 300-pixel name still gives 260 and is elided when drawn.
    void mede()
    {
        const QFontMetrics fm(font());
        int nome = fm.horizontalAdvance(QStringLiteral("TOTAL"));
        m_colValor = fm.horizontalAdvance(m_total.toCurrencyText());
        if (m_itens) {
            for (const GraficoPizza::Item &it : *m_itens) {
                nome = std::max(nome, fm.horizontalAdvance(it.nome));
                m_colValor = std::max(m_colValor, fm.horizontalAdvance(it.total.toCurrencyText()));
            }
        }
        // The share column is as wide as its widest possible text.
        m_colFracao = fm.horizontalAdvance(QStringLiteral("100,0%"));
        nome = std::clamp(nome, 140, 260);
        m_largura = kMargem + kQuadro + 6 + nome + 10 + m_colValor + 10 + m_colFracao + kMargem;
        // updateGeometry makes layouts pick up the new hint. The owning chart then refits the
        // scroll area to that width.
        updateGeometry();
        update();
    }

    const QVector<GraficoPizza::Item> *m_itens = nullptr;
    Money m_total;
    QStringList m_cabecalho;
    int m_colValor = 0;
    int m_colFracao = 0;
    int m_largura = 300;
};

// A slice whose label ajustaRotulos left visible; rows outside the pie never count.
bool GraficoPizza::Item::rotulo() const { return fatia && fatia->isLabelVisible(); }

// Sets up the chart with its built-in legend hidden, because LegendaGrafico lists the rows
// instead. The chart view stretches while the legend area keeps its fixed width.
GraficoPizza::GraficoPizza(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(10, 6, 10, 10));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    QFont titulo;
    titulo.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                        QStringLiteral("DejaVu Serif")});
    titulo.setStyleHint(QFont::Serif);
    titulo.setPointSize(18);
    titulo.setBold(true);
    m_chart->setTitleFont(titulo);
    m_chart->setTitleBrush(QColor(0x20, 0x20, 0x20));

    // The series is a child of the chart and is owned with it.
    m_serie = new QPieSeries(m_chart);
    m_chart->addSeries(m_serie);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::NoRubberBand);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);

    m_legenda = new LegendaGrafico(this);
    // The legend points at m_itens from the start, so it paints the empty vector until setDados
    // fills it.
    m_legenda->setDados(&m_itens, Money());
    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("legenda"));
    rolagem->setWidget(m_legenda);
    rolagem->setWidgetResizable(true);
    // No horizontal bar is needed: ajustaLarguraLegenda sets the area's width to the legend's own
    // width plus the vertical bar.
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    m_legendaArea = rolagem;

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(rolagem, 0);
    ajustaLarguraLegenda();

    // The label layout depends on the plot area's size, so every resize of the chart redoes it.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { ajustaRotulos(); });
    // The tooltip shows the dica property set in setDados, which keeps the full name that the
    // label may elide.
    connect(m_serie, &QPieSeries::hovered, this, [](QPieSlice *fatia, bool dentro) {
        if (dentro)
            QToolTip::showText(QCursor::pos(), fatia->property("dica").toString());
        else
            QToolTip::hideText();
    });
}

void GraficoPizza::setTitulo(const QString &titulo) { m_chart->setTitle(titulo); }

QString GraficoPizza::titulo() const { return m_chart->title(); }

void GraficoPizza::setCabecalho(const QStringList &linhas)
{
    m_cabecalho = linhas;
    m_legenda->setCabecalho(linhas);
    ajustaLarguraLegenda();
}

// Rows outside the pie are included, so a negative row makes this less than the sum the slices
// show.
Money GraficoPizza::total() const
{
    Money t;
    for (const Item &it : m_itens)
        t += it.total;
    return t;
}

// One decimal with a comma, e.g. 0.05 gives "5,0%".
QString GraficoPizza::textoFracao(double fracao)
{
    return QString::number(fracao * 100.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
}

// The series drops its old slices, so m_itens is cleared with it and no Item is left pointing at a
// removed slice.
void GraficoPizza::setDados(const QVector<GastoNome> &linhas)
{
    m_serie->clear();
    m_itens.clear();

    // stable_sort keeps rows with equal totals in the order they came, the name order of
    // somaGastos.
    QVector<GastoNome> ordem = linhas;
    // Largest first: small slices end up together, where their labels give way.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const GastoNome &a, const GastoNome &b) { return a.total > b.total; });
    // Only positive rows make up the pie, so their shares add up to 1. Example: totals 300, 100
    // and -50 give pizza 400 and shares 0.75 and 0.25; the -50 row appears in the legend only.
    qint64 pizza = 0;
    for (const GastoNome &g : ordem)
        if (g.total.cents() > 0)
            pizza += g.total.cents();

    int cor = 0;
    for (const GastoNome &g : ordem) {
        Item it;
        it.nome = g.nome;
        it.total = g.total;
        // Only positive rows get a slice. The colour counter advances only for slices, so pie
        // colours run without gaps.
        if (g.total.cents() > 0) {
            it.fracao = double(g.total.cents()) / double(pizza);
            it.cor = corFatia(cor++);
            const QFontMetrics fm(fonteRotulo());
            // The label text is rich text joined by a line break, so the elided name is
            // HTML-escaped first.
            const QString nome = fm.elidedText(g.nome, Qt::ElideRight, kMaxRotulo);
            auto *fatia = new QPieSlice(nome.toHtmlEscaped() + QStringLiteral("<br>") + textoLinha(it),
                                        g.total.toDouble());
            fatia->setBrush(it.cor);
            fatia->setPen(QPen(Qt::white, 1));
            fatia->setLabelPosition(QPieSlice::LabelOutside);
            fatia->setLabelArmLengthFactor(kBraco);
            fatia->setLabelFont(fonteRotulo());
            fatia->setLabelBrush(QColor(0x30, 0x30, 0x30));
            fatia->setProperty("dica", g.nome + QLatin1Char('\n') + textoLinha(it));
            m_serie->append(fatia);
            it.fatia = fatia;
        }
        m_itens.append(it);
    }
    // The legend receives the sum of all rows and remeasures, then its width and the label layout
    // are redone for the new rows.
    m_legenda->setDados(&m_itens, total());
    ajustaLarguraLegenda();
    ajustaRotulos();
}

// The scroll area is fixed at the legend's width plus a vertical bar, so a bar that appears never
// covers the share column.
void GraficoPizza::ajustaLarguraLegenda()
{
    const int barra = m_legendaArea->verticalScrollBar()->sizeHint().width();
    m_legendaArea->setFixedWidth(m_legenda->sizeHint().width() + barra);
}

// Sizes the pie so the labels fit around it, then shows each label, largest slice first,
// only where it stays inside the plot area (the chart hides or cuts labels beyond it) and
// clear of the labels already placed. The geometry is the chart's own: the arm starts a
// small gap off the edge, and its angle is kept off the vertical at the bottom.
void GraficoPizza::ajustaRotulos()
{
    // Before the first layout the plot area is empty and there is nothing to place.
    const QRectF area = m_chart->plotArea();
    if (m_itens.isEmpty() || area.isEmpty())
        return;
    constexpr double kVao = 5; // gap between the pie's edge and the arm
    struct Rotulo
    {
        Item *item;
        double seno, cosseno;           // of the slice's middle
        double senoBraco, cossenoBraco; // of the arm
        QSizeF tamanho;
    };
    QTextDocument medida;
    medida.setDefaultFont(fonteRotulo());
    medida.setDocumentMargin(1);
    QVector<Rotulo> rotulos;
    for (Item &it : m_itens) {
        it.areaRotulo = QRectF();
        if (!it.fatia)
            continue;
        // Every label is hidden first. Only those placed below are shown again, so a label from
        // the previous size never stays behind.
        it.fatia->setLabelVisible(false);
        if (it.fracao < kMenorRotulo)
            continue;
        // Slice angles are in degrees clockwise from twelve o'clock. The sine then gives the
        // horizontal offset and the negated cosine the vertical one. For example, a middle at 90
        // points right.
        const double meio = it.fatia->startAngle() + it.fatia->angleSpan() / 2;
        double braco = std::fmod(meio, 360.0);
        // An arm near the bottom is turned to 170 or 190 degrees, e.g. 175 becomes 170, matching
        // the chart's own arm.
        if (braco > 170 && braco < 180)
            braco = 170;
        else if (braco > 180 && braco < 190)
            braco = 190;
        // Measured as the chart lays the label out: the same HTML, label font and a one-pixel
        // margin.
        medida.setHtml(it.fatia->label());
        const double m = qDegreesToRadians(meio), b = qDegreesToRadians(braco);
        rotulos.append({&it, std::sin(m), std::cos(m), std::sin(b), std::cos(b),
                        QSizeF(medida.idealWidth(), medida.size().height())});
    }

    const double meiaAltura = area.height() / 2, meiaLargura = area.width() / 2;
    const double maximo = std::min(meiaAltura, meiaLargura);
    // The pie starts at 92% of the half of the smaller side and only shrinks from there.
    double raio = maximo * 0.92;
    for (const Rotulo &r : std::as_const(rotulos)) {
        // Horizontal reach: gap and radius along the slice, arm along its own angle, then text.
        const double s = std::abs(r.seno), sb = std::abs(r.senoBraco);
        // The label's far edge lies at (raio + kVao)·s + raio·kBraco·sb + width from the centre,
        // and must stay kFolga inside the half width. Solved for raio, e.g. half width 300, width
        // 100 and s = sb = 1 give (300 − 100 − 5 − 4) / 1.1 ≈ 173.6. The 1e-3 guard skips slices
        // pointing straight up or down, which reach no width.
        if (s + kBraco * sb > 1e-3)
            raio = std::min(raio, (meiaLargura - r.tamanho.width() - kVao * s - kFolga) / (s + kBraco * sb));
        // Labels sit above their arm: the upper ones need their height as well.
        const double c = std::abs(r.cosseno), cb = std::abs(r.cossenoBraco);
        // A label's bottom rests on its arm's end. Only labels in the upper half need their height
        // as well.
        const double alto = r.cosseno > 0 ? r.tamanho.height() : 0;
        if (c + kBraco * cb > 1e-3)
            raio = std::min(raio, (meiaAltura - alto - kVao * c - kFolga) / (c + kBraco * cb));
    }
    // The pie is never shrunk below 35%. Labels that still do not fit are dropped by the inside
    // test below.
    raio = std::max(raio, maximo * 0.35);
    // pieSize is taken here as a share of the same half side used for maximo, so the drawn radius
    // equals raio.
    m_serie->setPieSize(raio / maximo);

    const QPointF centro = area.center();
    const QRectF dentro = area.adjusted(1, 1, -1, -1);
    QVector<QRectF> ocupados;
    for (const Rotulo &r : std::as_const(rotulos)) {
        // End of the arm: the gap and radius along the slice's middle, then the arm along its own
        // angle. Y is negated because screen y grows downward.
        const QPointF ponta = centro + QPointF(r.seno, -r.cosseno) * (raio + kVao)
                              + QPointF(r.senoBraco, -r.cossenoBraco) * raio * kBraco;
        // On the right half the label starts at the arm's end; on the left it ends there. Its
        // bottom edge is on the arm's end in both cases.
        const QRectF ret(QPointF(r.senoBraco >= 0 ? ponta.x() : ponta.x() - r.tamanho.width(),
                                 ponta.y() - r.tamanho.height()),
                         r.tamanho);
        if (!dentro.contains(ret))
            continue;
        // Labels are tried in slice order, largest first, so a smaller slice's label gives way to
        // any larger one it would touch.
        const QRectF comFolga = ret.adjusted(-kFolga / 2, -kFolga / 2, kFolga / 2, kFolga / 2);
        if (std::any_of(ocupados.cbegin(), ocupados.cend(),
                        [&](const QRectF &o) { return o.intersects(comFolga); }))
            continue;
        ocupados.append(comFolga);
        // Recorded so that areaRotulo and rotulo() report exactly the labels left visible.
        r.item->areaRotulo = ret;
        r.item->fatia->setLabelVisible(true);
    }
}

// The image is as tall as the full legend even when the screen shows only part of it, and the
// legend is painted at the scroll area's width.
QImage GraficoPizza::imagem() const
{
    const QSize grafico = m_view->size();
    const int largura = m_legendaArea->width();
    const int altura = std::max(grafico.height(), m_legenda->altura());
    QImage img(QSize(grafico.width() + largura, altura), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // QWidget::render is named because the chart view's own render overload, which draws the
    // scene, hides it.
    m_view->QWidget::render(&p, QPoint(0, 0));
    p.translate(grafico.width(), 0);
    m_legenda->pinta(p, largura);
    return img;
}

// The image holds escala times as many pixels and has its device pixel ratio set. Painting in
// widget coordinates then fills it at the higher resolution.
QImage GraficoPizza::imagemGrafico(qreal escala) const
{
    QImage img(m_view->size() * escala, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(escala);
    img.fill(Qt::white);
    {
        // The painter ends with this block, so the drawing is finished before the image is copied.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        m_view->QWidget::render(&p, QPoint(0, 0));
    }
    // From the plot area down: a printout sets the title in its own type.
    const int topo = int(std::max(0.0, m_chart->mapToScene(m_chart->plotArea().topLeft()).y() - 4) * escala);
    QImage recorte = img.copy(0, topo, img.width(), img.height() - topo);
    recorte.setDevicePixelRatio(escala);
    return recorte;
}
