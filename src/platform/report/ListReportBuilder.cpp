/*
 * Gathers a list report's title, page setup, columns, fonts and optional summary through chained
 * setters that each return the builder, and build() turns them into a ReportDefinition with title,
 * column header, detail, summary and, when asked, page-footer bands. Column positions come from
 * running sums of widths in columnEdges(). Headings and detail fields sit between those edges,
 * inset by a pad, with thin rules between cells except where a column is joined to the next.
 */
#include "platform/report/ListReportBuilder.h"

#include "platform/report/ReportLayout.h"

namespace {

constexpr double kPad = 0.8;  // text inset from the rules
constexpr double kRule = 0.15; // rules between cells
const QColor kHeaderFill(0xe6, 0xe6, 0xe6);

} // namespace

ListReportBuilder::ListReportBuilder(const QString &title) : m_title(title) {}

ListReportBuilder &ListReportBuilder::landscape(bool on)
{
    m_landscape = on;
    return *this;
}

ListReportBuilder &ListReportBuilder::margins(const QMarginsF &mm)
{
    m_margins = mm;
    return *this;
}

ListReportBuilder &ListReportBuilder::column(const ListColumn &c)
{
    m_columns.push_back(c);
    return *this;
}

ListReportBuilder &ListReportBuilder::column(const QString &title, const QString &field,
                                             double widthMm, Qt::Alignment align,
                                             ValueFormat format)
{
    return column(ListColumn{title, field, widthMm, align, format, false});
}

ListReportBuilder &ListReportBuilder::summary(const QString &caption, const QString &value)
{
    m_summaryCaption = caption;
    m_summaryValue = value;
    return *this;
}

ListReportBuilder &ListReportBuilder::titleFont(const ReportFont &f)
{
    m_titleFont = f;
    return *this;
}

ListReportBuilder &ListReportBuilder::headerFont(const ReportFont &f)
{
    m_headerFont = f;
    return *this;
}

ListReportBuilder &ListReportBuilder::detailFont(const ReportFont &f)
{
    m_detailFont = f;
    return *this;
}

ListReportBuilder &ListReportBuilder::detailHeight(double mm)
{
    m_detailHeight = mm;
    return *this;
}

ListReportBuilder &ListReportBuilder::pageNumbers(bool on)
{
    m_pageNumbers = on;
    return *this;
}

// Gives each column's left edge plus the table's right edge: widths 20, 30, 15 give 0, 20, 50, 65,
// so column i spans edges[i] to edges[i+1] and edges.back() is the table width.
std::vector<double> ListReportBuilder::columnEdges() const
{
    std::vector<double> edges{0};
    for (const ListColumn &c : m_columns)
        edges.push_back(edges.back() + c.widthMm);
    return edges;
}

ReportDefinition ListReportBuilder::build() const
{
    ReportDefinition def;
    def.title = m_title;
    def.orientation = m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    def.marginsMm = m_margins;
    const double pageWidth = def.contentWidthMm();
    const std::vector<double> edges = columnEdges();
    const double tableWidth = edges.back();

    ReportBand &title = def.band(BandType::Title);
    title.heightMm = 10;
    title.add(ReportElement::label({0, 1.5, pageWidth, 7}, m_title, m_titleFont,
                                   Qt::AlignCenter));

    // Joined columns share one heading cell and no rule runs between them.
    std::vector<double> rules{0};
    ReportBand &header = def.band(BandType::ColumnHeader);
    header.heightMm = 5.5;
    header.add(ReportElement::frame({0, 0, tableWidth, header.heightMm}, 0.25, kHeaderFill));
    // Stays at the first column of a joined run until a column that is not joined closes it, so
    // that heading spans the whole run.
    double headingLeft = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ListColumn &c = m_columns[i];
        // Joined columns are skipped here; a joinNext on the last column is ignored because
        // nothing follows it.
        if (c.joinNext && i + 1 < m_columns.size())
            continue;
        const double right = edges[i + 1];
        // Headings follow their cells' alignment, so amounts and their titles line up.
        const Qt::Alignment h = c.alignment & Qt::AlignHorizontal_Mask;
        header.add(ReportElement::label({headingLeft + kPad, 0, right - headingLeft - 2 * kPad,
                                         header.heightMm},
                                        c.title, m_headerFont, h | Qt::AlignVCenter));
        // Only boundaries between headings are collected here, so rules ends up as 0, the inner
        // boundaries, then tableWidth.
        if (i + 1 < m_columns.size())
            rules.push_back(right);
        headingLeft = right;
    }
    rules.push_back(tableWidth);
    // The header's frame already draws the outer border, so only the inner boundaries get rules in
    // this band.
    std::vector<double> inner(rules.begin() + 1, rules.end() - 1);
    header.addRules(inner, kRule);

    ReportBand &detail = def.band(BandType::Detail);
    detail.heightMm = m_detailHeight;
    detail.stretch = true;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ListColumn &c = m_columns[i];
        // A joined column's text sits right against the next one's.
        const double padRight = c.joinNext ? kPad / 2 : kPad;
        detail.add(ReportElement::field(
            {edges[i] + kPad, 0, c.widthMm - kPad - padRight, m_detailHeight}, c.field,
            c.format, m_detailFont, (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter));
    }
    // Detail rows draw the outer edges as well, and they reuse the heading boundaries, so joined
    // columns get no rule between them here either.
    detail.addRules(rules, kRule);
    ReportElement &under = detail.add(ReportElement::hLine(0, m_detailHeight, tableWidth, kRule));
    under.followBandHeight = true; // stays under the line when a cell wraps

    ReportBand &sum = def.band(BandType::Summary);
    sum.heightMm = 8;
    // The summary band keeps its 8 mm height even when there is neither a caption nor a value, and
    // then it stays empty.
    if (!m_summaryCaption.isEmpty() || !m_summaryValue.isEmpty()) {
        const ReportFont captionFont = ReportFont::of(10);
        const ReportFont valueFont = ReportFont::of(10, true);
        // Starts one past the end to mean "no amount column"; the first Money or Currency column
        // is used.
        size_t money = m_columns.size();
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].format == ValueFormat::Money ||
                m_columns[i].format == ValueFormat::Currency) {
                money = i;
                break;
            }
        if (money < m_columns.size()) {
            // The total right-aligned under the amounts, its caption just before it.
            const double right = edges[money + 1] - kPad;
            // One extra millimetre is added to the measured text width as slack.
            const double valueWidth =
                ReportLayout::textWidthMm(m_summaryValue,
                                          ReportLayout::font(valueFont, def.fontFamily)) + 1;
            // Clamped to the table's left edge when the value is wider than the space to the left
            // of right.
            const double valueLeft = std::max(0.0, right - valueWidth);
            sum.add(ReportElement::label({valueLeft, 1.5, right - valueLeft, 5}, m_summaryValue,
                                         valueFont, Qt::AlignRight | Qt::AlignVCenter));
            // The caption gets at most 40 mm and ends 1.5 mm before the value; it is clamped at 0
            // when there is less room.
            const double captionLeft = std::max(0.0, valueLeft - 1.5 - 40);
            sum.add(ReportElement::label({captionLeft, 1.5, valueLeft - 1.5 - captionLeft, 5},
                                         m_summaryCaption, captionFont,
                                         Qt::AlignRight | Qt::AlignVCenter));
        } else {
            // With no amount column, the caption and the value sit in fixed 30 mm and 60 mm boxes
            // from the left.
            sum.add(ReportElement::label({kPad, 1.5, 30, 5}, m_summaryCaption, captionFont));
            sum.add(ReportElement::label({kPad + 30, 1.5, 60, 5}, m_summaryValue, valueFont));
        }
    }

    if (m_pageNumbers) {
        ReportBand &footer = def.band(BandType::PageFooter);
        footer.heightMm = 6;
        footer.add(ReportElement::hLine(0, 1, pageWidth, 0.1));
        // A 50 mm box flush with the right of the page content width, not of the table width.
        footer.add(ReportElement::pageNumber({pageWidth - 50, 1.5, 50, 4.5}, ReportFont::of(7)));
    }
    return def;
}
