/*
 * Fills a report definition's page header band with date and time captions, a title line, the
 * municipality's name in large bold type and a closing rule. Every box is placed against the
 * definition's printable width w.
 */
#include "reports/CabecalhoLista.h"

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayout.h"

namespace CabecalhoLista {

void adicionar(ReportDefinition &def, const QString &nomeMunicipio)
{
    const double w = def.contentWidthMm();
    const ReportFont caption = ReportFont::of(8, true);
    const ReportFont value = ReportFont::of(8);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    ReportBand &band = def.band(BandType::PageHeader);
    // Clearing first makes a second call replace the header rather than stack duplicates on it.
    band.elements.clear();
    band.visible = true;
    band.stretch = false;
    band.heightMm = alturaMm;

    band.add(ReportElement::label({0, 0, 9, 5}, QStringLiteral("Data"), caption, left));
    band.add(ReportElement::systemDate({9, 0, 22, 5}, value, left));
    // The time keeps to the right edge, its caption just before it (digits are all of one
    // width, so any time measures the same).
    const double timeWidth =
        ReportLayout::textWidthMm(QStringLiteral("00:00:00"),
                                  ReportLayout::font(value, def.fontFamily));
    // The time prints right-aligned in a 22 mm box that ends at the right edge.
    band.add(ReportElement::systemTime({w - 22, 0, 22, 5}, value, right));
    // The caption box ends at w - timeWidth - 1.5. With timeWidth = 12, it ends 13.5 mm before the
    // edge, leaving a 1.5 mm gap before the time's first digit.
    band.add(ReportElement::label({w - timeWidth - 11.5, 0, 10, 5}, QStringLiteral("Hora"),
                                  caption, right));
    // Right-aligned in a box ending at w/2 - 2, so the title ends 2 mm left of the centre.
    band.add(ReportElement::label({w / 2 - 52, 0, 50, 5}, QStringLiteral("Quantera - Tarvo"),
                                  ReportFont::of(11), right));
    band.add(ReportElement::label({0, 5.5, w, 7}, nomeMunicipio, ReportFont::of(14, true),
                                  Qt::AlignCenter));
    // The rule sits at 13.5 mm, 1.5 mm above the bottom of the 15 mm band.
    band.add(ReportElement::hLine(0, alturaMm - 1.5, w, 0.3));
}

} // namespace CabecalhoLista
