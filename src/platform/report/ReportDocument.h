#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

// One thing drawn on a laid-out page, in millimetres from the paper's top-left corner.
struct ReportItem
{
    enum Kind : quint8 { Text, Line, Frame, Image };
    Kind kind = Text;
    int font = -1; // Text: index into the document's fonts
    QRectF rect;   // Text: its cell; Line: from top-left to bottom-right; Frame, Image: the box
    QPointF origin; // Text: start of the baseline, placed by the layout
    QString text;
    double penMm = 0.2;
    QColor color = Qt::black;
    QColor fill;
    QImage image;
};

// The pages of a report, laid out once and painted alike on the preview, a printer, a
// PDF file or an image. The page count is known before anything is painted.
class ReportDocument
{
public:
    QString title;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    int pageCount() const { return int(m_pages.size()); }
    const std::vector<ReportItem> &items(int page) const { return m_pages[size_t(page)]; }
    const QFont &font(int index) const { return m_fonts[size_t(index)]; }
    // The texts of a page in the order they were laid out (band by band, left to right).
    QStringList texts(int page) const;

    QSizeF paperSizeMm() const;
    // The paper with no margins: a page's items are placed from the paper's corner.
    QPageLayout pageLayout() const;

    // Paints one page; the painter's origin is the paper's corner and its device has
    // pxPerMm device pixels per millimetre (fonts follow the device's resolution).
    void paintPage(QPainter &painter, int page, double pxPerMm) const;
    // The page as a picture at the given resolution, white background.
    QImage renderPage(int page, double dpi) const;

    // Building (the layout).
    int addFont(const QFont &font);
    std::vector<ReportItem> &appendPage();
    std::vector<ReportItem> &page(int index) { return m_pages[size_t(index)]; }

private:
    std::vector<std::vector<ReportItem>> m_pages;
    std::vector<QFont> m_fonts;
};
