/*
 * Lays out report definitions and their rows into a ReportDocument. Run walks the sections in
 * order: setSection resolves each band's columns and fonts, and startPage places the page header,
 * title and column header. body then adds each detail row and the summary, breaking to a new page
 * when a band would pass the line above the footer, and finishPage puts the footer on that line.
 * Page-number texts stay patterns until the whole page count is known.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/RowSource.h"

#include "platform/report/TextMeasure.h"

#include <QHash>
#include <array>
#include <memory>

QFont ReportLayout::font(const ReportFont &f, const QString &defaultFamily)
{
    QFont font(f.family.isEmpty() ? defaultFamily : f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // Hinting is turned off too, so glyphs are not fitted to a particular device's pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a text measures as its characters add up, on every device alike.
    font.setKerning(false);
    return font;
}

namespace {

// Keeps the longest prefix the measure reports as fitting, and returns the same string when all of
// it fits; width, when given, receives the measured width, which is later used to align the text.
QString cut(const TextMeasure &m, const QString &text, double widthMm, double *width = nullptr)
{
    const qsizetype n = m.fit(text, widthMm, width);
    return n == text.size() ? text : text.left(n);
}

// Greedy word wrap; a word wider than the line is cut onto lines of its own.
QStringList wrap(const TextMeasure &m, const QString &text, double widthMm)
{
    QStringList lines;
    // Each paragraph between line breaks ends by appending its current line, so an empty paragraph
    // still yields one empty line and blank lines keep their height.
    for (const QString &para : text.split('\n')) {
        QString line;
        for (const QString &word : para.split(' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (m.width(candidate) <= widthMm) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            QString rest = word;
            line.clear();
            // Example: if three characters fit, "ABCDEFGH" gives the lines "ABC" and "DEF", and
            // "GH" stays as the current line so the next word may join it.
            while (!rest.isEmpty()) {
                QString piece = cut(m, rest, widthMm);
                // When not even one character fits, one is taken anyway, so rest always shrinks
                // and the loop ends.
                if (piece.isEmpty())
                    piece = rest.left(1);
                if (piece.size() == rest.size()) {
                    line = piece;
                    break;
                }
                lines.append(piece);
                rest = rest.mid(piece.size());
            }
        }
        lines.append(line);
    }
    return lines;
}

struct FontInfo
{
    int index; // in the document
    std::unique_ptr<TextMeasure> metrics;
};

// What one element needs at layout time, resolved once per report.
struct PreparedElement
{
    const ReportElement *e;
    int column = -1;
    FontInfo *font = nullptr;
};

struct PreparedBand
{
    const ReportBand *band = nullptr;
    std::vector<PreparedElement> elements;
    bool active() const { return band && band->visible; }
};

// A page number waits for the page count; its text is placed once that is known.
struct PendingNumber
{
    // Index of the text item among the band's items while building; append shifts it to the item's
    // index on the page.
    size_t item;
    QString pattern;
    const FontInfo *font;
    Qt::Alignment alignment;
};

struct PageNumberRef
{
    int page;
    PendingNumber number;
};

class Run
{
public:
    Run(const std::vector<ReportSection> &sections, const QDateTime &now)
        : m_sections(sections), m_now(now)
    {
        // The document takes its paper from the first section.
        const ReportDefinition &def = *sections.front().definition;
        m_doc.title = def.title;
        m_doc.paper = def.paper;
        m_doc.orientation = def.orientation;
        m_date = ReportFormat::date(now.date());
        m_time = ReportFormat::time(now.time());
    }

    ReportDocument take()
    {
        for (const ReportSection &section : m_sections) {
            setSection(section);
            const PreparedBand &footer = band(BandType::PageFooter);
            // Body bands may fill the page down to the top of the footer, and the footer itself is
            // placed on this line. Example: A4 portrait with a 10 mm bottom margin and a 6 mm
            // footer gives 297 − 10 − 6 = 281 mm.
            m_limit = m_bottom - (footer.active() ? footer.band->heightMm : 0);
            // The first page is opened before any rows, so a section with no rows still gets a
            // page with its headers and footer.
            startPage();
            const PreparedBand &detail = band(BandType::Detail);
            if (detail.active())
                for (int r = 0, n = m_rows->rowCount(); r < n; ++r)
                    body(detail, r);
            const PreparedBand &summary = band(BandType::Summary);
            // The summary is built with row -1, so any field in it prints empty; only texts that
            // do not read a row show.
            if (summary.active())
                body(summary, -1);
            finishPage();
        }
        resolvePageNumbers();
        return std::move(m_doc);
    }

private:
    // Indexed by the enum's value: the six band types, in declaration order, match the six slots
    // of m_bands.
    const PreparedBand &band(BandType t) const { return m_bands[size_t(t)]; }

    // Each section starts on a new page with its own bands and margins.
    void setSection(const ReportSection &section)
    {
        m_def = section.definition;
        m_rows = section.rows;
        const QSizeF paper = m_def->paperSizeMm();
        m_left = m_def->marginsMm.left();
        m_top = m_def->marginsMm.top();
        m_bottom = paper.height() - m_def->marginsMm.bottom();
        // Every slot is reset, so a band type absent from this section does not carry over from
        // the previous one.
        for (size_t i = 0; i < m_bands.size(); ++i) {
            m_bands[i] = PreparedBand();
            prepare(m_bands[i], BandType(i));
        }
        // Taken before startPage appends the section's first page, so that page counts as first
        // and gets the title.
        m_sectionFirstPage = m_doc.pageCount();
    }

    FontInfo *fontFor(const ReportFont &rf)
    {
        const QFont f = ReportLayout::font(rf, m_def->fontFamily);
        // Fonts equal by key share one entry, so the document holds each font once and each is
        // measured once.
        const QString key = f.key();
        auto it = m_fonts.find(key);
        if (it != m_fonts.end())
            return it->get();
        auto info = std::make_unique<FontInfo>();
        info->index = m_doc.addFont(f);
        info->metrics = std::make_unique<TextMeasure>(f);
        FontInfo *raw = info.get();
        // The FontInfo keeps its heap address while the hash holds it, and the hash is never
        // cleared during the run. The raw pointer can therefore be kept by prepared elements and
        // pending page numbers across sections.
        m_fonts.insert(key, std::shared_ptr<FontInfo>(std::move(info)));
        return raw;
    }

    void prepare(PreparedBand &pb, BandType type)
    {
        pb.band = m_def->findBand(type);
        if (!pb.band)
            return;
        for (const ReportElement &e : pb.band->elements) {
            PreparedElement pe{&e};
            if (e.kind == ElementKind::Field)
                pe.column = m_rows->columnIndex(e.column);
            if (e.isText())
                pe.font = fontFor(e.font);
            pb.elements.push_back(pe);
        }
    }

    QString textOf(const PreparedElement &pe, int row) const
    {
        const ReportElement &e = *pe.e;
        switch (e.kind) {
        case ElementKind::Label: return e.text;
        case ElementKind::SystemDate: return m_date;
        case ElementKind::SystemTime: return m_time;
        case ElementKind::PageNumber: return e.text; // resolved when the page count is known
        case ElementKind::Field:
            // Bands built with row -1 (page header, title, column header, summary, footer) and
            // negative column indexes give empty text.
            if (row < 0 || pe.column < 0)
                return QString();
            return e.format == ValueFormat::AsIs
                       ? m_rows->text(row, pe.column)
                       : ReportFormat::value(m_rows->value(row, pe.column), e.format);
        default: return QString();
        }
    }

    ReportItem textItem(const PreparedElement &pe, const QRectF &cell, const QString &text,
                        double width) const
    {
        const ReportElement &e = *pe.e;
        const FontInfo &fi = *pe.font;
        ReportItem it;
        it.kind = ReportItem::Text;
        it.font = fi.index;
        it.rect = cell;
        it.text = text;
        it.color = e.color;
        placeText(it, fi, e.alignment, width);
        return it;
    }

    static void placeText(ReportItem &it, const FontInfo &fi, Qt::Alignment align, double w)
    {
        const QRectF &cell = it.rect;
        double x = cell.left();
        // Example: for a cell at 10 mm, 30 mm wide, a text 12 mm wide starts at x = 28 when
        // right-aligned and at 19 when centred.
        if (align & Qt::AlignRight)
            x = cell.right() - w;
        else if (align & Qt::AlignHCenter)
            x = cell.left() + (cell.width() - w) / 2;
        double y;
        if (align & Qt::AlignTop)
            y = cell.top();
        else if (align & Qt::AlignBottom)
            y = cell.bottom() - fi.metrics->heightMm();
        else
            y = cell.top() + (cell.height() - fi.metrics->heightMm()) / 2;
        // The origin moves down by the ascent, since painting draws from the baseline.
        it.origin = QPointF(x, y + fi.metrics->ascentMm());
    }

    // The band's items relative to its top (x already on the page), and its height.
    double build(const PreparedBand &pb, int row, std::vector<ReportItem> &out,
                 std::vector<PendingNumber> &pageNumbers)
    {
        const ReportBand &b = *pb.band;
        out.clear();
        pageNumbers.clear();
        // Wrapped texts first: their line count decides how far a stretching band grows.
        std::vector<QStringList> wrapped(pb.elements.size());
        double height = b.heightMm;
        for (size_t i = 0; i < pb.elements.size(); ++i) {
            const PreparedElement &pe = pb.elements[i];
            if (!pe.e->isText() || !pe.e->wordWrap)
                continue;
            wrapped[i] = wrap(*pe.font->metrics, textOf(pe, row), pe.e->rect.width());
            const double need = wrapped[i].size() * pe.font->metrics->heightMm();
            // A stretching band grows by what a wrapped text needs beyond its element's height.
            // Example: with a 5 mm band and a 4 mm element, three lines of 3.5 mm need 10.5, so
            // the band becomes 5 + 10.5 − 4 = 11.5 mm.
            if (b.stretch && need > pe.e->rect.height())
                height = std::max(height, b.heightMm + need - pe.e->rect.height());
        }
        const double grow = height - b.heightMm;
        for (size_t i = 0; i < pb.elements.size(); ++i) {
            const PreparedElement &pe = pb.elements[i];
            const ReportElement &e = *pe.e;
            // Only x is moved onto the page here; y stays relative to the band until append adds
            // the band's top.
            QRectF r = e.rect.translated(m_left, 0);
            if (e.followBandHeight) {
                if (e.kind == ElementKind::Line && e.rect.height() == 0)
                    r.translate(0, grow); // a rule under the band stays under it
                else
                    r.setHeight(r.height() + grow);
            }
            if (e.isText()) {
                if (e.wordWrap) {
                    addWrapped(pe, r, wrapped[i], b.stretch, out);
                    continue;
                }
                QString text = textOf(pe, row);
                // An empty field draws nothing; a long run of them would only take memory.
                if (text.isEmpty() && e.kind == ElementKind::Field)
                    continue;
                if (text.contains('\n'))
                    text.replace('\n', ' ');
                double width = 0;
                // A page number keeps its full pattern for now; it is cut and aligned in
                // resolvePageNumbers, once its real text is known.
                if (e.kind == ElementKind::PageNumber)
                    pageNumbers.push_back({out.size(), text, pe.font, e.alignment});
                else
                    text = cut(*pe.font->metrics, text, r.width(), &width);
                out.push_back(textItem(pe, r, text, width));
                continue;
            }
            ReportItem it;
            it.rect = r;
            it.penMm = e.penMm;
            it.color = e.color;
            switch (e.kind) {
            case ElementKind::Line: it.kind = ReportItem::Line; break;
            case ElementKind::Frame:
                it.kind = ReportItem::Frame;
                it.fill = e.fill;
                break;
            case ElementKind::Image:
                if (e.image.isNull())
                    continue;
                it.kind = ReportItem::Image;
                it.image = e.image;
                if (e.keepAspect)
                    it.rect = fitted(r, e.image.size(), e.alignment);
                break;
            default: continue;
            }
            out.push_back(it);
        }
        return height;
    }

    void addWrapped(const PreparedElement &pe, const QRectF &r, const QStringList &lines,
                    bool stretch, std::vector<ReportItem> &out) const
    {
        const double lh = pe.font->metrics->heightMm();
        int n = int(lines.size());
        if (!stretch) // a band that keeps its height cuts the lines that do not fit
            n = std::max(1, std::min(n, int(r.height() / lh + 1e-6)));
        double top = r.top();
        const double block = n * lh;
        // A block shorter than the element is placed by the vertical alignment, centred unless top
        // or bottom is asked for; a taller block starts at the top.
        if (block < r.height()) {
            if (pe.e->alignment & Qt::AlignBottom)
                top = r.bottom() - block;
            else if (!(pe.e->alignment & Qt::AlignTop))
                top = r.top() + (r.height() - block) / 2;
        }
        for (int i = 0; i < n; ++i) {
            double width = 0;
            // Cutting here also yields the line's width, which placeText needs for right or
            // centred alignment.
            const QString line = cut(*pe.font->metrics, lines.at(i), r.width(), &width);
            out.push_back(
                textItem(pe, QRectF(r.left(), top + i * lh, r.width(), lh), line, width));
        }
    }

    static QRectF fitted(const QRectF &box, const QSize &size, Qt::Alignment align)
    {
        // Example: a 200 × 100 image in a 40 × 40 box scales to 40 × 20 and, centred vertically,
        // starts 10 mm below the box's top.
        QSizeF s = QSizeF(size).scaled(box.size(), Qt::KeepAspectRatio);
        double x = box.left(), y = box.top();
        if (align & Qt::AlignRight)
            x = box.right() - s.width();
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - s.width()) / 2;
        if (align & Qt::AlignBottom)
            y = box.bottom() - s.height();
        else if (align & Qt::AlignVCenter)
            y = box.top() + (box.height() - s.height()) / 2;
        return QRectF(QPointF(x, y), s);
    }

    void append(const std::vector<ReportItem> &items,
                const std::vector<PendingNumber> &pageNumbers, double top)
    {
        std::vector<ReportItem> &page = m_doc.page(m_page);
        const size_t base = page.size();
        for (const ReportItem &it : items) {
            page.push_back(it);
            ReportItem &placed = page.back();
            placed.rect.translate(0, top);
            placed.origin.ry() += top;
        }
        for (PendingNumber n : pageNumbers) {
            n.item += base;
            m_pageNumbers.push_back({m_page, n});
        }
    }

    void place(const PreparedBand &pb, int row)
    {
        const double h = build(pb, row, m_scratch, m_scratchNumbers);
        append(m_scratch, m_scratchNumbers, m_y);
        m_y += h;
    }

    void startPage()
    {
        m_doc.appendPage();
        m_page = m_doc.pageCount() - 1;
        m_y = m_top;
        m_bodyOnPage = false;
        // The title and column header print on a section's first page, and on later pages only
        // when everyPage is set.
        const bool first = m_page == m_sectionFirstPage;
        if (band(BandType::PageHeader).active())
            place(band(BandType::PageHeader), -1);
        const PreparedBand &title = band(BandType::Title);
        if (title.active() && (first || title.band->everyPage))
            place(title, -1);
        const PreparedBand &columns = band(BandType::ColumnHeader);
        if (columns.active() && (first || columns.band->everyPage))
            place(columns, -1);
    }

    void finishPage()
    {
        const PreparedBand &footer = band(BandType::PageFooter);
        if (!footer.active())
            return;
        // The footer goes at m_limit, the space take reserved above the bottom margin, and does
        // not move m_y.
        build(footer, -1, m_scratch, m_scratchNumbers);
        append(m_scratch, m_scratchNumbers, m_limit);
    }

    // A band of the body moves to a new page when it does not fit; one that does not fit
    // even on an empty page prints anyway rather than looping.
    void body(const PreparedBand &pb, int row)
    {
        const double h = build(pb, row, m_scratch, m_scratchNumbers);
        // Example: with m_limit 281, m_y 278 and a 4.2 mm row, 282.2 passes the limit and the row
        // moves to a new page. The epsilon lets a band that ends exactly on the limit stay.
        if (m_bodyOnPage && m_y + h > m_limit + 1e-6) {
            // Build again after the break: the page header may have reused the scratch.
            finishPage();
            startPage();
            build(pb, row, m_scratch, m_scratchNumbers);
        }
        append(m_scratch, m_scratchNumbers, m_y);
        m_y += h;
        m_bodyOnPage = true;
    }

    void resolvePageNumbers()
    {
        const int count = m_doc.pageCount();
        for (const PageNumberRef &ref : m_pageNumbers) {
            const PendingNumber &n = ref.number;
            ReportItem &it = m_doc.page(ref.page)[n.item];
            double width = 0;
            // Page indexes are 0-based, so the third page of five reads "Página 3 de 5" with the
            // default pattern; the text is then cut to its cell and aligned again with its real
            // width.
            it.text = cut(*n.font->metrics, QString(n.pattern).arg(ref.page + 1).arg(count),
                          it.rect.width(), &width);
            placeText(it, *n.font, n.alignment, width);
        }
    }

    std::vector<ReportSection> m_sections;
    const ReportDefinition *m_def = nullptr;
    const RowSource *m_rows = nullptr;
    QDateTime m_now;
    QString m_date, m_time;
    ReportDocument m_doc;
    std::array<PreparedBand, 6> m_bands;
    QHash<QString, std::shared_ptr<FontInfo>> m_fonts;
    std::vector<PageNumberRef> m_pageNumbers;
    // Reused by every build; a band's items must be appended before the next build overwrites
    // them.
    std::vector<ReportItem> m_scratch;
    std::vector<PendingNumber> m_scratchNumbers;
    // m_y is the next band's top on the current page, in mm from the paper's top; m_limit is where
    // body bands must end.
    double m_left = 0, m_top = 0, m_bottom = 0, m_limit = 0, m_y = 0;
    int m_page = -1;
    int m_sectionFirstPage = 0;
    bool m_bodyOnPage = false;
};

} // namespace

ReportDocument ReportLayout::run(const ReportDefinition &def, const RowSource &rows,
                                 const QDateTime &now)
{
    return run({ReportSection{&def, &rows}}, now);
}

ReportDocument ReportLayout::run(const std::vector<ReportSection> &sections, const QDateTime &now)
{
    // With no sections the result is a document with no pages; Run needs at least one section,
    // since it takes its paper from the first.
    if (sections.empty())
        return {};
    Run run(sections, now);
    return run.take();
}

QString ReportLayout::cutToWidth(const QString &text, const QFont &font, double widthMm)
{
    return cut(TextMeasure(font), text, widthMm);
}

double ReportLayout::textWidthMm(const QString &text, const QFont &font)
{
    return TextMeasure(font).width(text);
}
