#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// How a data field turns its column's value into printed text.
enum class ValueFormat {
    AsIs,     // the row source's own text (a dataset's display text)
    Integer,  // "12"
    Money,    // "1.234,56"
    Currency, // "R$ 1.234,56"
    Date,     // "31/12/2006"
};

namespace ReportFormat {

// "DD/MM/YYYY"; empty for an invalid date.
QString date(const QDate &d);
// "HH:MM:SS".
QString time(const QTime &t);

// Formats a value read from a row source. Text values are read as the printouts' sources
// hand them over ("1234.56", "1.234,56", "2006-12-31", "31/12/2006"); a value that does
// not read as the format asks comes out as its own text, so nothing is silently lost.
QString value(const QVariant &v, ValueFormat format);

} // namespace ReportFormat
