#pragma once

#include "platform/pivot/PivotTable.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

struct PivotExportOptions
{
    QString title;                                  // a line above the table; none if empty
    QString sheetName = QStringLiteral("Planilha"); // spreadsheet only
    // Spreadsheet only: told now and then how many of the table's rows are written; false
    // stops the export, which then leaves no file and reports that it was cancelled.
    std::function<bool(int done, int total)> progress;
};

// Writes the view as one spreadsheet sheet: nested headers as merged cells, amounts as numbers
// ("#,##0.00", percentages "0.00##"), subtotals and totals as formulas with their values
// stored. Returns the error to show, nothing on success.
//
//     if (auto error = exportPivotToXlsx(view->table(), path)) Msg::error(*error);
[[nodiscard]] std::optional<QString> exportPivotToXlsx(const PivotTable &table, const QString &path,
                                                       const PivotExportOptions &options = {});

// The view as one self-contained HTML page: one <table> and the chart embedded as a PNG
// (left out when the picture is null).
QString pivotToHtml(const PivotTable &table, const QImage &chart,
                    const PivotExportOptions &options = {});
[[nodiscard]] std::optional<QString> exportPivotToHtml(const PivotTable &table, const QImage &chart,
                                                       const QString &path,
                                                       const PivotExportOptions &options = {});
