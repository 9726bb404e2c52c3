#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class RowSource;

// A cross table to print: header rows at the top, header columns at the left, then the body.
struct PrintTableCell
{
    QString text;
    int rowSpan = 1;
    int columnSpan = 1;
    bool covered = false; // inside another cell's span
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct PrintTable
{
    int headerRows = 0;
    int headerColumns = 0;
    QVector<QVector<PrintTableCell>> cells; // (headerRows + body rows) x (headerColumns + body columns)
    QVector<bool> strongRows;               // body rows printed in bold (totals)
    QVector<bool> strongColumns;            // body columns printed in bold

    int rowCount() const { return int(cells.size()); }
    int columnCount() const { return cells.isEmpty() ? 0 : int(cells.first().size()); }
    int bodyRows() const { return rowCount() - headerRows; }
    int bodyColumns() const { return columnCount() - headerColumns; }
};

struct TablePrintOptions
{
    QString title;
    QStringList subtitle; // lines under the title
    QPageSize::PageSizeId paper = QPageSize::A4;
    QMarginsF marginsMm{20, 5, 5, 5};
    bool landscape = false;
    // Shrinks the table (type and widths alike) to the paper's width; never below
    // minFontPoints, so a very wide table still takes several pages across.
    bool fitToWidth = false;
    double fontPoints = 7;
    double minFontPoints = 4.5;
    QString fontFamily = QStringLiteral("Liberation Sans");
};

// Lays a table out over as many pages as it needs: all the rows of the first slice of columns
// that fits beside the row headers, then the next slice, and so on. Every page repeats the
// title, its slice's column headers and the row headers; a header spanning several rows
// prints on each of them, so every line names its members wherever a page breaks.
//
//     TablePrintout printout(table, {QStringLiteral("Gastos"), {}, QPageSize::A4, {20, 5, 5, 5},
//                                    true /*landscape*/});
//     ReportPreviewDialog::preview(printout.layout(), this);
class TablePrintout
{
public:
    TablePrintout(const PrintTable &table, const TablePrintOptions &options);
    ~TablePrintout();
    TablePrintout(const TablePrintout &) = delete;
    TablePrintout &operator=(const TablePrintout &) = delete;

    // The table's width at its natural size (header columns and body), in millimetres.
    double naturalWidthMm() const { return m_naturalWidth; }
    // The factor type and widths were shrunk by (1 when not fitted).
    double scale() const { return m_scale; }
    // Body columns of each slice, [first, end), in page order.
    const QVector<QPair<int, int>> &slices() const { return m_slices; }
    // One definition per slice, all reading the rows of rows().
    const std::vector<ReportDefinition> &definitions() const { return m_definitions; }
    const RowSource &rows() const;

    // The pages layout() makes, known before laying anything out.
    int pageCount() const { return m_pageCount; }
    ReportDocument layout(const QDateTime &now = QDateTime::currentDateTime()) const;

    // The printable width of the paper the options ask for.
    static double contentWidthMm(const TablePrintOptions &options);

private:
    class Rows;
    void measure(const PrintTable &table);
    void build(const PrintTable &table);

    TablePrintOptions m_options;
    std::unique_ptr<Rows> m_rows;
    QVector<double> m_headerWidths; // per header column, scaled
    QVector<double> m_bodyWidths;   // per body column, scaled
    double m_naturalWidth = 0;
    double m_scale = 1;
    int m_pageCount = 0;
    QVector<QPair<int, int>> m_slices;
    std::vector<ReportDefinition> m_definitions;
};
