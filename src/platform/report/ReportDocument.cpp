/*
 * Holds laid-out pages as lists of items in millimetres, plus a shared font table, and paints them
 * onto any QPainter by scaling millimetres to device pixels. Fonts are deduplicated, so items
 * refer to them by index. paintPage avoids redundant font and pen changes by remembering the last
 * ones set. renderPage wraps it with a white image of the paper's size at a chosen resolution.
 */
#include "platform/report/ReportDocument.h"

#include <QPainter>

QStringList ReportDocument::texts(int page) const
{
    QStringList out;
    for (const ReportItem &it : items(page))
        if (it.kind == ReportItem::Text)
            out.append(it.text);
    return out;
}

QSizeF ReportDocument::paperSizeMm() const
{
    const QSizeF s = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

int ReportDocument::addFont(const QFont &font)
{
    // Linear search by QFont equality: a font already added returns its first index, so items of
    // equal fonts share one entry.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    return int(m_fonts.size()) - 1;
}

std::vector<ReportItem> &ReportDocument::appendPage()
{
    // The reference returned points into a vector of pages, so a later appendPage may move it;
    // take it again rather than keep it.
    m_pages.emplace_back();
    return m_pages.back();
}

void ReportDocument::paintPage(QPainter &p, int page, double k) const
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Rules and frames stay crisp on screen; on paper and PDF the hint makes no difference.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto px = [k](const QRectF &r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    int currentFont = -1;
    QColor currentColor;
    for (const ReportItem &it : items(page)) {
        switch (it.kind) {
        case ReportItem::Text:
            if (it.text.isEmpty())
                break;
            // Text items cache the last font and pen colour; lines and frames set their own pen,
            // so they clear currentColor to force the next text to set its colour again.
            if (it.font != currentFont) {
                p.setFont(m_fonts[size_t(it.font)]);
                currentFont = it.font;
            }
            if (it.color != currentColor) {
                p.setPen(it.color);
                currentColor = it.color;
            }
            p.drawText(QPointF(it.origin.x() * k, it.origin.y() * k), it.text);
            break;
        case ReportItem::Line:
            p.setPen(QPen(it.color, it.penMm * k, Qt::SolidLine, Qt::FlatCap));
            currentColor = QColor();
            p.drawLine(QPointF(it.rect.left() * k, it.rect.top() * k),
                       QPointF(it.rect.right() * k, it.rect.bottom() * k));
            break;
        case ReportItem::Frame:
            p.setPen(it.penMm > 0 ? QPen(it.color, it.penMm * k, Qt::SolidLine, Qt::SquareCap,
                                         Qt::MiterJoin)
                                  : QPen(Qt::NoPen));
            currentColor = QColor();
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(px(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Image: p.drawImage(px(it.rect), it.image); break;
        }
    }
    p.restore();
}

QImage ReportDocument::renderPage(int page, double dpi) const
{
    const double k = dpi / 25.4;
    const QSizeF mm = paperSizeMm();
    // At 150 dpi, k is about 5.906 pixels per mm, so A4 portrait gives 210 × 5.906 ≈ 1240 by 297 ×
    // 5.906 ≈ 1754 pixels.
    QImage img(qRound(mm.width() * k), qRound(mm.height() * k), QImage::Format_RGB32);
    // Giving the image the same resolution makes point-sized fonts scale with k, in step with the
    // millimetre geometry.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, k);
    return img;
}
