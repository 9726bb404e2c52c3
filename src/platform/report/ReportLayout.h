#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDateTime>
#include <vector>

class RowSource;

// One report of a document made of several: its definition and its rows.
struct ReportSection
{
    const ReportDefinition *definition = nullptr;
    const RowSource *rows = nullptr;
};

// Lays a report out into pages: the page header on every page; the title on the first
// (every page when it says so); the column header on every page unless it says first
// only; one detail band per row, in the source's order; the summary after the last row;
// the page footer at the bottom of every page. A report with no row still prints its
// header, title, column header and summary. Fields outside the detail band print empty.
class ReportLayout
{
public:
    // `now` is the date and time the report prints (fixed by tests).
    static ReportDocument run(const ReportDefinition &def, const RowSource &rows,
                              const QDateTime &now = QDateTime::currentDateTime());
    // Several reports in one document, each from a new page with its own bands (a table
    // too wide for the paper, printed a slice of columns at a time); the paper is the first
    // section's and page numbers count over the whole document.
    static ReportDocument run(const std::vector<ReportSection> &sections,
                              const QDateTime &now = QDateTime::currentDateTime());

    // The font a report element prints in (hinting off, so widths hold on every device).
    static QFont font(const ReportFont &f, const QString &defaultFamily);
    // The longest prefix of text, cut at a whole character, that is no wider than widthMm.
    static QString cutToWidth(const QString &text, const QFont &font, double widthMm);
    static double textWidthMm(const QString &text, const QFont &font);
};
