/*
 * Turns a PrintTable with header rows, header columns and spanning cells into report definitions
 * that ReportLayout can run. The constructor works in a fixed order: Rows flattens the body cells
 * and the row-header stretches into a RowSource of named columns; measure() sizes every column
 * from its texts, picks a scale that fits the paper when asked and cuts the body columns into
 * slices that fit beside the row headers; build() turns each slice into one ReportDefinition with
 * a repeated title and headings, a detail band of fields and a footer. layout() then runs every
 * definition over the same rows as one document, one section per slice.
 */
#include "platform/report/TablePrintout.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/RowSource.h"
#include "platform/report/TextMeasure.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Sizes are in millimetres at full size; build multiplies the inset by the fit scale.
constexpr double kPad = 0.8;           // text inset from the rules, at full size
constexpr double kRule = 0.15;
constexpr double kMinColumn = 8;        // mm, at full size
// Caps per column: a body column at 45 mm and a row-header column at 70 mm; headings spanning
// several columns may grow to twice these caps.
constexpr double kMaxBodyColumn = 45;
constexpr double kMaxHeaderColumn = 70;
// The share of the printable width that row headers may take: on a 190 mm wide content area at
// most 85.5 mm.
constexpr double kMaxHeaderShare = 0.45; // of the printable width, so some columns fit beside
constexpr double kFooterHeight = 5;
const QColor kHeaderFill(0xe6, 0xe6, 0xe6);

// A cell position; -1 in both fields marks a cell that no uncovered cell's span reaches.
struct Owner
{
    int row = -1;
    int column = -1;
};

// For each cell, the uncovered cell whose span holds it (itself when not covered).
QVector<QVector<Owner>> owners(const PrintTable &t)
{
    // Every cell starts unowned, so a covered cell that no span reaches keeps row -1.
    QVector<QVector<Owner>> out(t.rowCount(), QVector<Owner>(t.columnCount()));
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const PrintTableCell &cell = t.cells[r][c];
            if (cell.covered)
                continue;
            // Spans below 1 count as 1 and are clipped at the table's edges, so a cell with
            // rowSpan 3 in the last row marks only itself.
            for (int rr = r; rr < std::min(t.rowCount(), r + std::max(1, cell.rowSpan)); ++rr)
                for (int cc = c; cc < std::min(t.columnCount(), c + std::max(1, cell.columnSpan)); ++cc)
                    out[rr][cc] = {r, c};
        }
    return out;
}

// The report's font for the given size and weight, which the measurements and the laid-out fields
// share.
QFont reportFont(double points, bool bold, const QString &family)
{
    return ReportLayout::font(ReportFont::of(points, bold), family);
}

} // namespace

// The body rows as the detail bands read them: "d<j>" the plain text of body column j and
// "b<j>" its bold twin (only one of the two is filled on a row), "h<k>" and "g<k>" the same
// for the k-th stretch of header columns a row header covers.
class TablePrintout::Rows : public RowSource
{
public:
    // One row-header stretch of a body row: the index of its (start, span) pair in m_combos and
    // the text shown there.
    struct Segment
    {
        int combo;
        QString text;
    };

    // Builds the per-row tables in one pass: body texts, strong flags, and the row-header
    // stretches each row shows.
    Rows(const PrintTable &t, const QVector<QVector<Owner>> &own)
        : m_columns(t.bodyColumns()), m_strongColumns(t.strongColumns)
    {
        // Columns beyond the strongColumns list count as not strong; a longer list is cut to the
        // body width.
        m_strongColumns.resize(m_columns);
        const int hr = t.headerRows, hc = t.headerColumns;
        m_text.resize(t.bodyRows());
        m_strong.resize(t.bodyRows());
        m_segments.resize(t.bodyRows());
        for (int r = 0; r < t.bodyRows(); ++r) {
            // A row counts as strong only when strongRows reaches it and is true there.
            m_strong[r] = r < t.strongRows.size() && t.strongRows[r];
            if (m_strong[r])
                m_anyStrong = true;
            QStringList &texts = m_text[r];
            texts.reserve(m_columns);
            for (int j = 0; j < m_columns; ++j) {
                const PrintTableCell &cell = t.cells[hr + r][hc + j];
                // Covered body cells read as empty, so a spanned value prints once, in its owning
                // cell.
                texts.append(cell.covered ? QString() : cell.text);
            }
            // Walks the header columns of the row, jumping past each owner's span so a spanning
            // row header yields one segment; columns with no owner are skipped one at a time.
            for (int c = 0; c < hc;) {
                const Owner o = own[hr + r][c];
                if (o.row < 0) {
                    ++c;
                    continue;
                }
                const PrintTableCell &cell = t.cells[o.row][o.column];
                // A header reaching into the corner or the body is cut to the header columns.
                const int start = std::max(o.column, 0);
                const int end = std::min(hc, o.column + std::max(1, cell.columnSpan));
                // Equal stretches on different rows share one combo, so the detail band needs one
                // field pair per distinct stretch rather than per row.
                m_segments[r].append({comboOf(start, end - start), cell.text});
                c = end;
            }
        }
        // Index layout with 3 body columns and 2 combos: d0 to d2 are 0 to 2, b0 to b2 are 3 to 5,
        // then h0 6, g0 7, h1 8, g1 9.
        for (int j = 0; j < m_columns; ++j) {
            m_index.insert(QStringLiteral("d%1").arg(j), j);
            m_index.insert(QStringLiteral("b%1").arg(j), m_columns + j);
        }
        for (int k = 0; k < m_combos.size(); ++k) {
            m_index.insert(QStringLiteral("h%1").arg(k), 2 * m_columns + 2 * k);
            m_index.insert(QStringLiteral("g%1").arg(k), 2 * m_columns + 2 * k + 1);
        }
    }

    int rowCount() const override { return int(m_text.size()); }
    int columnIndex(const QString &name) const override { return m_index.value(name, -1); }
    QString text(int row, int column) const override
    {
        // A strong column always prints through its d field (drawn bold in build); on a strong row
        // the other columns move to their b fields, so each cell fills exactly one of the pair.
        const bool strong = m_strong[row];
        if (column < m_columns)
            return m_strongColumns[column] || !strong ? m_text[row][column] : QString();
        if (column < 2 * m_columns) {
            const int j = column - m_columns;
            return strong && !m_strongColumns[j] ? m_text[row][j] : QString();
        }
        // Past the body pairs, the even offsets are plain h fields and the odd ones bold g fields:
        // column 9 with 3 body columns gives k 1 and bold, which shows only on strong rows.
        const int k = (column - 2 * m_columns) / 2;
        const bool bold = (column - 2 * m_columns) % 2 == 1;
        if (bold != strong)
            return {};
        // A row with no segment for this combo prints nothing there.
        for (const Segment &s : m_segments[row])
            if (s.combo == k)
                return s.text;
        return {};
    }

    const QVector<QPair<int, int>> &combos() const { return m_combos; }
    bool anyStrong() const { return m_anyStrong; }
    bool strongColumn(int j) const { return m_strongColumns[j]; }
    bool strongRow(int r) const { return m_strong[r]; }
    const QString &cellText(int r, int j) const { return m_text[r][j]; }
    const QVector<Segment> &segments(int r) const { return m_segments[r]; }

private:
    // Linear lookup of the (start, span) pair, appending a new combo when it is not yet known; the
    // returned index names the h and g fields.
    int comboOf(int start, int span)
    {
        const QPair<int, int> key(start, span);
        const int i = int(m_combos.indexOf(key));
        if (i >= 0)
            return i;
        m_combos.append(key);
        return int(m_combos.size()) - 1;
    }

    int m_columns;
    QVector<bool> m_strongColumns;
    QVector<QStringList> m_text;
    QVector<bool> m_strong;
    QVector<QVector<Segment>> m_segments;
    QVector<QPair<int, int>> m_combos; // (first header column, columns spanned)
    QHash<QString, int> m_index;
    bool m_anyStrong = false;
};

// measure reads the Rows tables and build needs the widths, scale and slices from measure, so the
// three steps must keep this order.
TablePrintout::TablePrintout(const PrintTable &table, const TablePrintOptions &options)
    : m_options(options)
{
    m_rows = std::make_unique<Rows>(table, owners(table));
    measure(table);
    build(table);
}

TablePrintout::~TablePrintout() = default;

const RowSource &TablePrintout::rows() const { return *m_rows; }

double TablePrintout::contentWidthMm(const TablePrintOptions &options)
{
    // Landscape swaps the paper's sides: A4 with 10 mm side margins gives 190 mm portrait and 277
    // mm landscape.
    QSizeF paper = QPageSize(options.paper).size(QPageSize::Millimeter);
    if (options.landscape)
        paper.transpose();
    return paper.width() - options.marginsMm.left() - options.marginsMm.right();
}

// Widths at full size from the texts, then the scale that fits the paper when asked.
void TablePrintout::measure(const PrintTable &t)
{
    const TextMeasure plain(reportFont(m_options.fontPoints, false, m_options.fontFamily));
    const TextMeasure bold(reportFont(m_options.fontPoints, true, m_options.fontFamily));
    const int hr = t.headerRows, hc = t.headerColumns, nb = t.bodyColumns();
    // Both insets and a little slack, so a text measured to fit is never cut by rounding.
    const double pad = 2 * kPad + 0.3;

    // Every body column starts at the 8 mm minimum; headings in bold and cells in bold or plain,
    // as they will print, can widen it, each with the 1.9 mm pad.
    QVector<double> body(nb, kMinColumn);
    for (int j = 0; j < nb; ++j) {
        for (int i = 0; i < hr; ++i) {
            const PrintTableCell &h = t.cells[i][hc + j];
            if (!h.covered && h.columnSpan <= 1)
                body[j] = std::max(body[j], bold.width(h.text) + pad);
        }
        for (int r = 0; r < t.bodyRows(); ++r) {
            const bool strong = m_rows->strongRow(r) || m_rows->strongColumn(j);
            body[j] = std::max(body[j], (strong ? bold : plain).width(m_rows->cellText(r, j)) + pad);
        }
        // The cap applies before multi-column headings are fitted, so the widening below can take
        // a column past 45 mm.
        body[j] = std::min(body[j], kMaxBodyColumn);
    }
    // A heading over several columns gets its room from the last of them.
    for (int i = 0; i < hr; ++i)
        for (int j = 0; j < nb; ++j) {
            const PrintTableCell &h = t.cells[i][hc + j];
            // A span running past the last body column is cut to the columns that exist.
            const int span = std::min(h.columnSpan, nb - j);
            if (h.covered || span <= 1)
                continue;
            double sum = 0;
            for (int k = j; k < j + span; ++k)
                sum += body[k];
            // If a 60 mm heading spans columns of 20 and 25 mm, the last grows by 15 mm to 40 mm;
            // the need is capped at 90 mm.
            const double need = std::min(bold.width(h.text) + pad, 2 * kMaxBodyColumn);
            if (need > sum)
                body[j + span - 1] += need - sum;
        }

    // Row-header widths come from single-column stretches in the rows and from the corner cells of
    // the last header row; spanning ones are fitted next.
    QVector<double> header(hc, kMinColumn);
    const auto &combos = m_rows->combos();
    for (int r = 0; r < t.bodyRows(); ++r)
        for (const Rows::Segment &s : m_rows->segments(r)) {
            const auto [start, span] = combos[s.combo];
            if (span == 1)
                header[start] = std::max(header[start],
                                         (m_rows->strongRow(r) ? bold : plain).width(s.text) + pad);
        }
    if (hr > 0)
        for (int c = 0; c < hc; ++c) {
            const PrintTableCell &corner = t.cells[hr - 1][c];
            if (!corner.covered && corner.columnSpan <= 1)
                header[c] = std::max(header[c], bold.width(corner.text) + pad);
        }
    for (double &w : header)
        w = std::min(w, kMaxHeaderColumn);
    // Widens the last column of a header stretch so the stretch holds the text, with the need
    // capped at 140 mm.
    auto widen = [&](int start, int span, double need) {
        need = std::min(need, 2 * kMaxHeaderColumn);
        double sum = 0;
        for (int k = start; k < start + span; ++k)
            sum += header[k];
        if (need > sum)
            header[start + span - 1] += need - sum;
    };
    for (int r = 0; r < t.bodyRows(); ++r)
        for (const Rows::Segment &s : m_rows->segments(r)) {
            const auto [start, span] = combos[s.combo];
            if (span > 1)
                widen(start, span, (m_rows->strongRow(r) ? bold : plain).width(s.text) + pad);
        }
    // Spanning corner cells above the last header row also claim room across the header columns.
    for (int i = 0; i + 1 < hr && hc > 0; ++i)
        for (int c = 0; c < hc; ++c) {
            const PrintTableCell &corner = t.cells[i][c];
            const int span = std::min(corner.columnSpan, hc - c);
            if (!corner.covered && span > 1)
                widen(c, span, bold.width(corner.text) + pad);
        }

    double headerWidth = 0, bodyWidth = 0;
    for (double w : std::as_const(header))
        headerWidth += w;
    for (double w : std::as_const(body))
        bodyWidth += w;
    m_naturalWidth = headerWidth + bodyWidth;

    const double content = contentWidthMm(m_options);
    m_scale = 1;
    // The scale never drops below the ratio of minimum to normal font size: a 300 mm table on 190
    // mm at 9 pt with a 6 pt minimum gets 0.667, not 0.633, and still needs slicing.
    if (m_options.fitToWidth && m_naturalWidth > content && m_naturalWidth > 0)
        m_scale = std::max(content / m_naturalWidth, m_options.minFontPoints / m_options.fontPoints);
    for (double &w : body)
        w *= m_scale;
    for (double &w : header)
        w *= m_scale;
    // Row headers never take the whole page: long names are cut instead.
    const double headerLimit = content * kMaxHeaderShare;
    // Only the row headers shrink further here; their texts are cut at print time instead of
    // pushing body columns off the page.
    if (headerWidth * m_scale > headerLimit)
        for (double &w : header)
            w *= headerLimit / (headerWidth * m_scale);
    m_headerWidths = header;
    m_bodyWidths = body;

    // Slices: as many columns as fit beside the row headers, at least one.
    double used = 0;
    for (double w : std::as_const(header))
        used += w;
    const double room = content - used;
    m_slices.clear();
    // Greedy slicing: with 100 mm of room and columns of 40, 40, 30 and 20 mm the slices are
    // columns 0 to 1 and 2 to 3; a column wider than the room still gets a slice of its own.
    for (int j = 0; j < nb;) {
        int end = j + 1;
        double sum = body[j];
        while (end < nb && sum + body[end] <= room + 1e-6)
            sum += body[end++];
        m_slices.append({j, end});
        j = end;
    }
    // With no body columns one empty slice remains, so a definition, and a page, is still built.
    if (m_slices.isEmpty())
        m_slices.append({0, 0});
}

void TablePrintout::build(const PrintTable &t)
{
    const int hr = t.headerRows, hc = t.headerColumns;
    const double s = m_scale;
    const double points = m_options.fontPoints * s;
    const ReportFont plainFont = ReportFont::of(points);
    const ReportFont boldFont = ReportFont::of(points, true);
    const double lineHeight =
        TextMeasure(reportFont(points, false, m_options.fontFamily)).heightMm();
    // A row is one text line plus 1.4 mm of scaled leading; the pad shrinks with the same scale.
    const double rowHeight = lineHeight + 1.4 * s;
    const double pad = kPad * s;
    const double content = contentWidthMm(m_options);
    const auto own = owners(t);

    QVector<double> headerEdges{0};
    for (double w : std::as_const(m_headerWidths))
        headerEdges.append(headerEdges.last() + w);
    const double headerWidth = headerEdges.last();

    // Every page repeats the title and the headings, and the lines are all alike: the pages
    // are known from the heights.
    {
        // The page count is worked out from the band heights rather than taken from the layout;
        // this start must match the title band's 6 mm title, 4 mm per subtitle line and 1.5 mm gap
        // built below.
        double start = m_options.marginsMm.top() + (hr > 0 ? hr * rowHeight : 0);
        if (!m_options.title.isEmpty() || !m_options.subtitle.isEmpty())
            start += (m_options.title.isEmpty() ? 0 : 6) + 4 * m_options.subtitle.size() + 1.5;
        QSizeF paper = QPageSize(m_options.paper).size(QPageSize::Millimeter);
        if (m_options.landscape)
            paper.transpose();
        const double limit = paper.height() - m_options.marginsMm.bottom() - kFooterHeight;
        // With a 297 mm page, 10 mm margins, 5 mm rows, two header rows and a title with one
        // subtitle line: start 31.5, limit 282, so 50 rows a page.
        const int perPage = std::max(1, int((limit - start) / rowHeight + 1e-6));
        const int rows = t.bodyRows();
        // Each slice prints every row, so 120 rows in two slices at 50 rows a page give 6 pages;
        // an empty table still counts one page per slice.
        m_pageCount = int(m_slices.size()) * std::max(1, (rows + perPage - 1) / perPage);
    }

    m_definitions.clear();
    m_definitions.reserve(size_t(m_slices.size()));
    for (int sliceIndex = 0; sliceIndex < m_slices.size(); ++sliceIndex) {
        const auto [first, end] = m_slices[sliceIndex];
        // Body columns of a slice start right after the row headers, so the row headers repeat on
        // every slice.
        QVector<double> edges{headerWidth}; // left edge of each body column of the slice
        for (int j = first; j < end; ++j)
            edges.append(edges.last() + m_bodyWidths[j]);
        const double tableWidth = edges.last();
        auto bodyX = [&](int j) { return edges[j - first]; };

        ReportDefinition def;
        def.title = m_options.title;
        def.paper = m_options.paper;
        def.orientation = m_options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        def.marginsMm = m_options.marginsMm;
        def.fontFamily = m_options.fontFamily;

        // The title band repeats on every page and is hidden when there is neither title nor
        // subtitle.
        ReportBand &title = def.band(BandType::Title);
        title.everyPage = true;
        double y = 0;
        if (!m_options.title.isEmpty()) {
            title.add(ReportElement::label({0, y, content, 6}, m_options.title,
                                           ReportFont::of(11, true), Qt::AlignLeft | Qt::AlignVCenter));
            y += 6;
        }
        for (const QString &line : m_options.subtitle) {
            title.add(ReportElement::label({0, y, content, 4}, line, ReportFont::of(8),
                                           Qt::AlignLeft | Qt::AlignVCenter));
            y += 4;
        }
        title.heightMm = y + 1.5;
        title.visible = y > 0;

        // Column headers of the slice, with the corner; spans cut at the slice's edges.
        if (hr > 0) {
            ReportBand &header = def.band(BandType::ColumnHeader);
            header.everyPage = true;
            header.heightMm = hr * rowHeight;
            // Remembers owners already drawn so a cell spanning several rows or columns is framed
            // once per slice.
            QSet<QPair<int, int>> drawn;
            auto cell = [&](int r, int c, double x0, double x1) {
                const PrintTableCell &h = t.cells[r][c];
                const int rows = std::min(std::max(1, h.rowSpan), hr - r);
                const QRectF box(x0, r * rowHeight, x1 - x0, rows * rowHeight);
                header.add(ReportElement::frame(box, kRule, kHeaderFill));
                const Qt::Alignment align = (h.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                header.add(ReportElement::label(box.adjusted(pad, 0, -pad, 0), h.text, boldFont, align));
            };
            for (int r = 0; r < hr; ++r) {
                for (int c = 0; c < hc; ++c) {
                    const Owner o = own[r][c];
                    if (o.row < 0 || drawn.contains({o.row, o.column}))
                        continue;
                    drawn.insert({o.row, o.column});
                    // A corner cell's span is clipped to the header columns.
                    const int last = std::min(hc, o.column + std::max(1, t.cells[o.row][o.column].columnSpan));
                    cell(o.row, o.column, headerEdges[std::max(0, o.column)], headerEdges[last]);
                }
                for (int j = first; j < end; ++j) {
                    const Owner o = own[r][hc + j];
                    if (o.row < 0 || drawn.contains({o.row, o.column}))
                        continue;
                    drawn.insert({o.row, o.column});
                    // A body heading's span is clipped to the slice, so a heading across a slice
                    // boundary is drawn, framed, on both slices with only its part on each.
                    const int from = std::max(first, o.column - hc);
                    const int to = std::min(end, o.column - hc + std::max(1, t.cells[o.row][o.column].columnSpan));
                    cell(o.row, o.column, bodyX(from), from == to ? bodyX(from) : edges[to - first]);
                }
            }
        }

        ReportBand &detail = def.band(BandType::Detail);
        detail.heightMm = rowHeight;
        const auto &combos = m_rows->combos();
        // Each row-header stretch gets a plain h field and, when any row is strong, a bold g field
        // in the same box; only one of the pair has text on a given row, so they never overlap.
        for (int k = 0; k < combos.size(); ++k) {
            const auto [start, span] = combos[k];
            const QRectF box(headerEdges[start] + pad, 0,
                             headerEdges[start + span] - headerEdges[start] - 2 * pad, rowHeight);
            detail.add(ReportElement::field(box, QStringLiteral("h%1").arg(k), ValueFormat::AsIs, plainFont));
            if (m_rows->anyStrong())
                detail.add(ReportElement::field(box, QStringLiteral("g%1").arg(k), ValueFormat::AsIs, boldFont));
        }
        // Body figures are right-aligned; a strong column uses a bold d field and needs no b twin.
        for (int j = first; j < end; ++j) {
            const QRectF box(bodyX(j) + pad, 0, m_bodyWidths[j] - 2 * pad, rowHeight);
            const Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter;
            const bool strongColumn = m_rows->strongColumn(j);
            detail.add(ReportElement::field(box, QStringLiteral("d%1").arg(j), ValueFormat::AsIs,
                                            strongColumn ? boldFont : plainFont, align));
            if (m_rows->anyStrong() && !strongColumn)
                detail.add(ReportElement::field(box, QStringLiteral("b%1").arg(j), ValueFormat::AsIs,
                                                boldFont, align));
        }
        // Rules at the edges and after the row headers only: a long table keeps a few items a
        // line, and the figures stand right-aligned under their framed headings.
        std::vector<double> rules{0};
        if (hc > 0)
            rules.push_back(headerWidth);
        rules.push_back(tableWidth);
        detail.addRules(rules, kRule);
        // A horizontal rule under each detail row closes the frame drawn by the vertical rules.
        detail.add(ReportElement::hLine(0, rowHeight, tableWidth, kRule));

        ReportBand &footer = def.band(BandType::PageFooter);
        footer.heightMm = kFooterHeight;
        footer.add(ReportElement::hLine(0, 0.8, content, 0.1));
        // With several slices the footer names the columns shown: columns 3 to 6 of 12 read
        // "Colunas 4 a 7 de 12".
        if (m_slices.size() > 1)
            footer.add(ReportElement::label({0, 1.2, content / 2, 3.8},
                                            QStringLiteral("Colunas %1 a %2 de %3")
                                                .arg(first + 1)
                                                .arg(end)
                                                .arg(t.bodyColumns()),
                                            ReportFont::of(7)));
        // The page number sits in the rightmost 50 mm of the footer.
        footer.add(ReportElement::pageNumber({content - 50, 1.2, 50, 3.8}, ReportFont::of(7)));
        m_definitions.push_back(std::move(def));
    }
}

ReportDocument TablePrintout::layout(const QDateTime &now) const
{
    // One section per slice, all reading the same row source; the pointers refer to members of
    // this object, which must outlive the run.
    std::vector<ReportSection> sections;
    for (const ReportDefinition &def : m_definitions)
        sections.push_back({&def, m_rows.get()});
    return ReportLayout::run(sections, now);
}
