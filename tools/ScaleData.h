#pragma once

#include "platform/Db.h"

#include <QDate>
#include <QString>
#include <functional>

// The scale dataset: a large municipality over five years, for measurements. The master
// rows are written from here; the movements are generated inside the database, one
// month per statement and transaction, so that a million entries take minutes, not hours.
namespace ScaleData {

// Entries are dated from firstDay() to lastDay().
QDate firstDay();
QDate lastDay();

// Code of the secretariat with the most entries (about 39% of them).
int largestSecretariat();

struct Totals
{
    int entries = 0;
    int requisitions = 0;
    int credits = 0;
};

// Fills a database made from the schema script and nothing else: the minimum rows, five
// secretariats with their users and master data, a million entries (requisition items
// among them), about twenty thousand requisitions and fifty thousand supplier credits;
// limits switched on, with activity limits above the busiest month of each activity;
// index statistics computed. progress receives a line per step.
Totals build(Db &db, const std::function<void(const QString &)> &progress);

} // namespace ScaleData
