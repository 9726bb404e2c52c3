#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// How a cell looks. Equal styles share one format in the workbook.
struct XlsxStyle
{
    bool bold = false;
    bool border = false;
    bool wrap = false;
    enum class Align { Default, Left, Center, Right } align = Align::Default;
    bool verticalCenter = false;
    quint32 fill = 0;      // 0xRRGGBB background; 0 = none
    quint32 fontColor = 0; // 0xRRGGBB; 0 = automatic
    QString numberFormat;  // Excel's number format; empty = General

    static XlsxStyle header()
    {
        XlsxStyle s;
        s.bold = true;
        s.border = true;
        s.align = Align::Center;
        s.verticalCenter = true;
        s.fill = 0xD9D9D9;
        return s;
    }
    bool operator==(const XlsxStyle &) const = default;
};

// A workbook written to one file by libxlsxwriter. Nothing reaches the disk until close();
// a workbook dropped without close() leaves no file behind.
//
// Errors are sticky: the first failure (a bad sheet name, a cell out of range, a file that
// cannot be written) is kept in errorString() and close() then reports false.
//
//     XlsxWriter book(path);
//     XlsxSheet sheet = book.addSheet("Dados");
//     sheet.writeText(0, 0, "Valor", XlsxStyle::header());
//     sheet.writeMoney(1, 0, Money::fromCents(123456));
//     sheet.writeMoneyFormula(2, 0, "=SUM(A2:A2)", Money::fromCents(123456));
//     if (!book.close()) Msg::error(book.errorString());
class XlsxWriter;

class XlsxSheet
{
public:
    XlsxSheet() = default;
    bool isValid() const { return m_sheet != nullptr; }

    void writeText(int row, int col, const QString &text, const XlsxStyle &style = {});
    void writeNumber(int row, int col, double value, const XlsxStyle &style = {});
    // A number exact to the cent, "#,##0.00" unless the style names another format.
    void writeMoney(int row, int col, Money value, const XlsxStyle &style = {});
    // A real spreadsheet date, "dd/mm/yyyy" unless the style names another format.
    void writeDate(int row, int col, const QDate &date, const XlsxStyle &style = {});
    // A formula ("=SUM(B2:B9)") with the value it evaluates to stored beside it, so readers
    // that do not recalculate still see the number.
    void writeFormula(int row, int col, const QString &formula, double cachedValue,
                      const XlsxStyle &style = {});
    void writeMoneyFormula(int row, int col, const QString &formula, Money cachedValue,
                           const XlsxStyle &style = {});
    void writeBlank(int row, int col, const XlsxStyle &style);
    // One text over a block of cells.
    void mergeText(int firstRow, int firstCol, int lastRow, int lastCol, const QString &text,
                   const XlsxStyle &style = {});
    // Width in characters of the default font.
    void setColumnWidth(int firstCol, int lastCol, double width);
    // Rows above and columns left of (row, col) stay in view.
    void freezePanes(int row, int col);

    // "B7" from zero-based coordinates.
    static QString cellName(int row, int col);

private:
    friend class XlsxWriter;
    XlsxSheet(XlsxWriter *book, lxw_worksheet *sheet) : m_book(book), m_sheet(sheet) {}
    bool check(int error, const char *what, int row = -1, int col = -1);

    XlsxWriter *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};

class XlsxWriter
{
public:
    explicit XlsxWriter(const QString &path);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Sheet names: up to 31 characters, none of []:*?/\ and unique in the workbook.
    // An invalid name records the error and returns an invalid sheet that ignores writes.
    XlsxSheet addSheet(const QString &name);

    // Writes the file. False, with errorString(), if anything failed on the way.
    bool close();

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

private:
    friend class XlsxSheet;
    lxw_format *format(const XlsxStyle &style);
    void fail(const QString &message);

    QString m_path;
    lxw_workbook *m_book = nullptr;
    QList<QPair<XlsxStyle, lxw_format *>> m_formats;
    QString m_error;
};
