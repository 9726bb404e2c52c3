/*
 * Holds the SQL and date helpers of the supplier balance report, and runs the one lookup the
 * report needs directly. The month and payment statements take the same four parameters, both
 * bounded and ordered by DTSALDO, so a month's lines and its payments come from the same range.
 * saldoAte runs the latest-balance statement and turns a missing row or a null value into an empty
 * optional.
 */
#include "reports/SaldoFornecedor.h"

#include "data/U_Biblioteca.h"
#include "platform/Db.h"

namespace SaldoFornecedor {

QString sqlMeses()
{
    return QStringLiteral("SELECT * FROM SALDOFORNECEDOR "
                          "WHERE DTSALDO BETWEEN :pdtsaldoin AND :pdtsaldofin "
                          "AND CDSETOR = :pcdsetor AND CDFORNECEDOR = :pcdfornecedor "
                          "ORDER BY DTSALDO");
}

QString sqlPagamentos()
{
    // Within a month the payments go by date, then as they were recorded.
    return QStringLiteral("SELECT * FROM LANCAMENTOCREDITO "
                          "WHERE DTSALDO BETWEEN :pdtsaldoin AND :pdtsaldofin "
                          "AND CDSETOR = :pcdsetor AND CDFORNECEDOR = :pcdfornecedor "
                          "ORDER BY DTSALDO, DATA, CDLANCAMENTO");
}

QString sqlSaldoAte()
{
    // The subquery finds the latest balance month up to PDTSALDO for this sector and supplier. The
    // outer filters keep only that pair's row. With months 01/01 and 01/03 stored, asking for
    // 01/02 returns the January balance.
    return QStringLiteral("SELECT SALDOATUAL FROM saldofornecedor "
                          "WHERE DTSALDO = (SELECT MAX(DTSALDO) FROM saldofornecedor "
                          "WHERE CDSETOR = :PCDSETOR AND CDFORNECEDOR = :PCDFORNECEDOR "
                          "AND DTSALDO <= :PDTSALDO) "
                          "AND CDSETOR = :PCDSETOR AND CDFORNECEDOR = :PCDFORNECEDOR "
                          "AND DTSALDO <= :PDTSALDO");
}

QDate mesDe(const QDate &data)
{
    // An invalid date gives a null date instead of a month.
    return data.isValid() ? QDate(data.year(), data.month(), 1) : QDate();
}

QString nomeMesAno(const QDate &mes)
{
    // An invalid month gives an empty name.
    if (!mes.isValid())
        return {};
    return Biblioteca::nomeMes(mes) + QLatin1Char(' ') + QString::number(Biblioteca::anoDe(mes));
}

std::optional<Money> saldoAte(Db &db, int cdSetor, int cdFornecedor, const QDate &mes)
{
    const QVector<QVariantMap> rows = db.rows(sqlSaldoAte(), {{QStringLiteral("PCDSETOR"), cdSetor},
                                                              {QStringLiteral("PCDFORNECEDOR"), cdFornecedor},
                                                              {QStringLiteral("PDTSALDO"), mes}});
    // No row means the supplier has no balance month up to the date.
    if (rows.isEmpty())
        return std::nullopt;
    const QVariant v = rows.first().value(QStringLiteral("SALDOATUAL"));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // A null SALDOATUAL is handled above, so only a real value is converted.
    return v.value<Money>();
}

} // namespace SaldoFornecedor
