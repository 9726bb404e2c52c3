/*
 * Builds report elements through small factories that set the kind and only the members that kind
 * uses, and keeps the definition's bands, one per type, made on first request. Date, time and page
 * number start as a label and then change kind, so they share its font and alignment handling.
 * Lines are rectangles of zero height or zero width. Paper size and content width are worked out
 * from the Qt page size, the orientation and the margins.
 */
#include "platform/report/ReportDefinition.h"

ReportElement ReportElement::label(const QRectF &mm, const QString &text, const ReportFont &font,
                                   Qt::Alignment align)
{
    ReportElement e;
    e.kind = ElementKind::Label;
    e.rect = mm;
    e.text = text;
    e.font = font;
    e.alignment = align;
    return e;
}

ReportElement ReportElement::field(const QRectF &mm, const QString &column, ValueFormat format,
                                   const ReportFont &font, Qt::Alignment align)
{
    ReportElement e;
    e.kind = ElementKind::Field;
    e.rect = mm;
    e.column = column;
    e.format = format;
    e.font = font;
    e.alignment = align;
    return e;
}

ReportElement ReportElement::systemDate(const QRectF &mm, const ReportFont &font,
                                        Qt::Alignment align)
{
    // The text stays empty; the layout supplies the report's date when the band is built.
    ReportElement e = label(mm, QString(), font, align);
    e.kind = ElementKind::SystemDate;
    return e;
}

ReportElement ReportElement::systemTime(const QRectF &mm, const ReportFont &font,
                                        Qt::Alignment align)
{
    ReportElement e = label(mm, QString(), font, align);
    e.kind = ElementKind::SystemTime;
    return e;
}

ReportElement ReportElement::pageNumber(const QRectF &mm, const ReportFont &font,
                                        Qt::Alignment align, const QString &pattern)
{
    // The pattern is kept in text, with %1 for the page and %2 for the page count, replaced only
    // once the count is known.
    ReportElement e = label(mm, pattern, font, align);
    e.kind = ElementKind::PageNumber;
    return e;
}

ReportElement ReportElement::picture(const QRectF &mm, const QImage &image, bool keepAspect,
                                     Qt::Alignment align)
{
    ReportElement e;
    e.kind = ElementKind::Image;
    e.rect = mm;
    e.image = image;
    e.keepAspect = keepAspect;
    e.alignment = align;
    return e;
}

ReportElement ReportElement::hLine(double xMm, double yMm, double widthMm, double penMm)
{
    ReportElement e;
    e.kind = ElementKind::Line;
    // Zero height marks a horizontal rule; when followBandHeight is set, the layout moves such a
    // line down instead of stretching it.
    e.rect = QRectF(xMm, yMm, widthMm, 0);
    e.penMm = penMm;
    return e;
}

ReportElement ReportElement::vLine(double xMm, double yMm, double heightMm, double penMm)
{
    ReportElement e;
    e.kind = ElementKind::Line;
    e.rect = QRectF(xMm, yMm, 0, heightMm);
    e.penMm = penMm;
    return e;
}

ReportElement ReportElement::frame(const QRectF &mm, double penMm, const QColor &fill)
{
    ReportElement e;
    e.kind = ElementKind::Frame;
    e.rect = mm;
    e.penMm = penMm;
    e.fill = fill;
    return e;
}

void ReportBand::addRules(const std::vector<double> &xMm, double penMm)
{
    for (double x : xMm) {
        // Each rule starts at the band's top and follows its height, so the rules stay full height
        // when a stretching band grows for wrapped text.
        ReportElement &r = add(ReportElement::vLine(x, 0, heightMm, penMm));
        r.followBandHeight = true;
    }
}

ReportBand &ReportDefinition::band(BandType type)
{
    for (ReportBand &b : m_bands)
        if (b.type == type)
            return b;
    ReportBand b;
    b.type = type;
    // Only the column header repeats by default; a title made here prints on its section's first
    // page alone.
    b.everyPage = type == BandType::ColumnHeader;
    m_bands.push_back(b);
    return m_bands.back();
}

const ReportBand *ReportDefinition::findBand(BandType type) const
{
    for (const ReportBand &b : m_bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

QSizeF ReportDefinition::paperSizeMm() const
{
    const QSizeF s = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

double ReportDefinition::contentWidthMm() const
{
    // For A4 portrait with 10 mm margins on each side: 210 − 10 − 10 = 190 mm.
    return paperSizeMm().width() - marginsMm.left() - marginsMm.right();
}
