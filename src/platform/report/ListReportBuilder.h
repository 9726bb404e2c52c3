#pragma once

#include "platform/report/ReportDefinition.h"

#include <vector>

// One column of a list printout.
struct ListColumn
{
    QString title;  // heading
    QString field;  // column of the rows
    double widthMm = 20;
    Qt::Alignment alignment = Qt::AlignLeft;
    ValueFormat format = ValueFormat::AsIs;
    // Shares the next column's heading and has no rule before it: a quantity printed in
    // front of its description under one heading.
    bool joinNext = false;
};

// Declares a whole list printout from a title, its columns and a summary: title band
// (first page), framed column header with rules, one detail line per row with rules
// between the cells and a rule under the line, summary after the last row, and a page
// footer with "Página N de M". The page header is the caller's (it knows the system's
// header); bands can be changed further on the definition built.
class ListReportBuilder
{
public:
    explicit ListReportBuilder(const QString &title);

    ListReportBuilder &landscape(bool on = true);
    ListReportBuilder &margins(const QMarginsF &mm);
    ListReportBuilder &column(const ListColumn &c);
    ListReportBuilder &column(const QString &title, const QString &field, double widthMm,
                              Qt::Alignment align = Qt::AlignLeft,
                              ValueFormat format = ValueFormat::AsIs);
    // "TOTAL...." and the total text, the text in bold; under the first money column
    // when there is one.
    ListReportBuilder &summary(const QString &caption, const QString &value);
    ListReportBuilder &titleFont(const ReportFont &f);
    ListReportBuilder &headerFont(const ReportFont &f);
    ListReportBuilder &detailFont(const ReportFont &f);
    ListReportBuilder &detailHeight(double mm);
    ListReportBuilder &pageNumbers(bool on);

    ReportDefinition build() const;

    // Left edge of each column from the table's left, and the table's width last.
    std::vector<double> columnEdges() const;

private:
    QString m_title;
    bool m_landscape = false;
    QMarginsF m_margins{10, 10, 5, 10};
    std::vector<ListColumn> m_columns;
    QString m_summaryCaption, m_summaryValue;
    ReportFont m_titleFont = ReportFont::of(12, true, true);
    ReportFont m_headerFont = ReportFont::of(8, true);
    ReportFont m_detailFont = ReportFont::of(7);
    double m_detailHeight = 4.2;
    bool m_pageNumbers = true;
};
