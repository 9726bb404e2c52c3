#pragma once

#include "platform/DbGrid.h"
#include "platform/Money.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class ClientDataSet;
class QWidget;

// A list as a grid shows it, written to a workbook: a title row, then the dataset's
// visible rows in their order, one spreadsheet column per grid column. Dates are real
// dates, money a number in a currency format, whole numbers numbers, the rest text
// (check-box columns as their S/N letter). An optional total row closes the list.
//
//     XlsxExport::Total total{QStringLiteral("TOTAL"), QStringLiteral("VALOR"), soma};
//     const auto r = XlsxExport::writeDataSet(path, "Lançamentos", ds, grid->columns(), total);
//     if (!r.ok) Msg::error(r.error);
namespace XlsxExport {

struct Total
{
    QString caption; // in the first column
    QString field;   // the column that carries the amount
    Money value;     // kept beside the SUM formula, for readers that do not recalculate
};

struct Result
{
    bool ok = false;
    QString error; // a sentence for the user
};

// Rows a sheet takes below its title row and above a total row.
int maxRows();

Result writeDataSet(const QString &path, const QString &sheetName, const ClientDataSet &ds,
                    const QVector<GridColumn> &columns, const std::optional<Total> &total = {});

// "R$" #,##0.00 in the workbook.
QString currencyFormat();

// Where to save: a save dialog by default; empty when the user gave up. Tests replace it.
using PathChooser = std::function<QString(QWidget *parent, const QString &suggestedName)>;
void setPathChooser(PathChooser chooser);
QString choosePath(QWidget *parent, const QString &suggestedName);

} // namespace XlsxExport
