#pragma once

#include "platform/report/ReportFormat.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <deque>
#include <vector>

// A printout declared as data: paper, margins and bands of elements, all measured in
// millimetres (fonts in points). Laid out by ReportLayout into a ReportDocument.

struct ReportFont
{
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    QString family; // empty: the report's family

    static ReportFont of(double points, bool bold = false, bool italic = false)
    {
        return ReportFont{points, bold, italic, {}};
    }
    bool operator==(const ReportFont &) const = default;
};

enum class ElementKind {
    Label,      // fixed text
    Field,      // a column of the current row
    SystemDate, // the report's date, "DD/MM/YYYY"
    SystemTime, // the report's time, "HH:MM:SS"
    PageNumber, // text with %1 = page and %2 = page count ("Página %1 de %2")
    Image,
    Line,  // from the rectangle's top-left to its bottom-right corner
    Frame, // the rectangle's outline, optionally filled
};

// Texts longer than their element are cut to the last whole character that fits, with
// no ellipsis: what prints is always a prefix of the value, on every device alike.
struct ReportElement
{
    ElementKind kind = ElementKind::Label;
    QRectF rect; // mm, from the band's top-left corner
    QString text;   // Label: the text; PageNumber: the pattern
    QString column; // Field: the column's name
    ValueFormat format = ValueFormat::AsIs;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    ReportFont font;
    bool wordWrap = false;        // text: breaks into lines, growing a stretching band
    // As the band stretches, a vertical line or a frame grows with it and a horizontal
    // line moves down with its bottom.
    bool followBandHeight = false;
    QImage image;
    bool keepAspect = true; // image: fitted inside the rectangle; otherwise stretched
    double penMm = 0.2;
    QColor color = Qt::black;
    QColor fill; // frame: invalid for none

    bool isText() const
    {
        return kind == ElementKind::Label || kind == ElementKind::Field ||
               kind == ElementKind::SystemDate || kind == ElementKind::SystemTime ||
               kind == ElementKind::PageNumber;
    }

    static ReportElement label(const QRectF &mm, const QString &text, const ReportFont &font = {},
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportElement field(const QRectF &mm, const QString &column,
                               ValueFormat format = ValueFormat::AsIs, const ReportFont &font = {},
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportElement systemDate(const QRectF &mm, const ReportFont &font = {},
                                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportElement systemTime(const QRectF &mm, const ReportFont &font = {},
                                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportElement pageNumber(const QRectF &mm, const ReportFont &font = {},
                                    Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter,
                                    const QString &pattern = QStringLiteral("Página %1 de %2"));
    static ReportElement picture(const QRectF &mm, const QImage &image, bool keepAspect = true,
                                 Qt::Alignment align = Qt::AlignCenter);
    static ReportElement hLine(double xMm, double yMm, double widthMm, double penMm = 0.2);
    static ReportElement vLine(double xMm, double yMm, double heightMm, double penMm = 0.2);
    static ReportElement frame(const QRectF &mm, double penMm = 0.2, const QColor &fill = {});
};

enum class BandType { PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter };

struct ReportBand
{
    BandType type = BandType::Detail;
    double heightMm = 5;
    bool visible = true;
    bool stretch = false; // grows to its tallest element (wrapped texts)
    // Title and column header: printed on every page, not only the first. The page
    // header and footer always are; detail and summary never repeat.
    bool everyPage = false;
    std::vector<ReportElement> elements;

    ReportElement &add(const ReportElement &e)
    {
        elements.push_back(e);
        return elements.back();
    }
    // Vertical rules at the given x positions, as tall as the band.
    void addRules(const std::vector<double> &xMm, double penMm = 0.2);
};

class ReportDefinition
{
public:
    QString title; // the document's title (PDF, preview window)
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
    QString fontFamily = QStringLiteral("Liberation Sans");

    // The band of that type, made (visible, everyPage for the column header) if missing;
    // the reference stays valid while the definition lives.
    ReportBand &band(BandType type);
    const ReportBand *findBand(BandType type) const;
    const std::deque<ReportBand> &bands() const { return m_bands; }

    QSizeF paperSizeMm() const;
    // Width between the left and right margins.
    double contentWidthMm() const;

private:
    std::deque<ReportBand> m_bands; // a deque: band() references stay valid
};
