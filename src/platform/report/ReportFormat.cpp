/*
 * Turns row values into printed text for each ValueFormat, reading values that arrive as numbers,
 * dates, Money or text. Whenever a value cannot be read as the format asks, it falls back to the
 * value's own text.
 */
#include "platform/report/ReportFormat.h"

#include "platform/Money.h"

#include <QTime>

namespace ReportFormat {

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString time(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

static std::optional<Money> toMoney(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return Money::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // A whole number is taken as units, so 12 becomes 1200 cents.
    case QMetaType::ULongLong: return Money::fromCents(v.toLongLong() * 100);
    default: return Money::parse(v.toString());
    }
}

static QDate toDate(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    default: break;
    }
    const QString t = v.toString().trimmed();
    // ISO text such as "2006-12-31" is tried first, then "31/12/2006"; an empty or unreadable text
    // leaves an invalid date.
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d;
}

QString value(const QVariant &v, ValueFormat format)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (format) {
    case ValueFormat::AsIs: break;
    case ValueFormat::Integer: {
        if (v.metaType() == QMetaType::fromType<Money>())
            return QString::number(v.value<Money>().cents() / 100);
        bool ok = false;
        // Text that reads as an integer is printed as read; otherwise a number such as "12.6" is
        // rounded to 13, and anything else prints as given.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return QString::number(n);
        const double d = v.toDouble(&ok);
        return ok ? QString::number(qRound64(d)) : v.toString();
    }
    case ValueFormat::Money:
    case ValueFormat::Currency: {
        const auto m = toMoney(v);
        if (!m)
            return v.toString();
        return format == ValueFormat::Money ? m->toGroupedText() : m->toCurrencyText();
    }
    case ValueFormat::Date: {
        const QDate d = toDate(v);
        return d.isValid() ? date(d) : v.toString();
    }
    }
    // AsIs still prints a Money value grouped and a QDate as dd/MM/yyyy; every other type gives
    // its own text.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toGroupedText();
    if (v.metaType().id() == QMetaType::QDate)
        return date(v.toDate());
    return v.toString();
}

} // namespace ReportFormat
