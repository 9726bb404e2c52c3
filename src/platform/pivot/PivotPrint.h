#pragma once

#include "platform/pivot/PivotTable.h"
#include "platform/report/TablePrintout.h"

// The view of a pivot as a table to print: headers and values as the grid writes them,
// subtotal and total lines and columns in bold.
//
//     TablePrintout printout(pivotPrintTable(view->table()), options);
PrintTable pivotPrintTable(const PivotTable &table);
