/*
 * Wraps libxlsxwriter: XlsxWriter owns the workbook, turns XlsxStyle values into shared library
 * formats and keeps the first error, while XlsxSheet is a small handle holding the writer and one
 * worksheet. Each sheet write converts text to UTF-8, asks the writer for the style's format and
 * passes the library's return code through check() into the writer's fail(). A sheet with a null
 * worksheet ignores every write. close() writes the file under a thread-local C numeric locale,
 * and the destructor frees any workbook that was never written.
 */
#include "platform/XlsxWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <locale.h>

namespace {

// libxlsxwriter prints numbers with the C library's printf when the file is written; under a
// locale with a decimal comma (pt_BR) that would corrupt every number in the workbook.
class CNumericLocale
{
public:
    CNumericLocale()
    {
        // uselocale changes only the calling thread's locale; if newlocale fails nothing changes
        // and the file is written under the current locale.
        m_c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        // The previous locale is put back before the C locale is freed, since a locale still in
        // use must not be freed.
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

// Common library codes get a Portuguese phrase; any other code falls back to the library's own
// text.
QString describe(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("o arquivo não pôde ser criado (pasta inexistente, sem permissão "
                              "de gravação ou arquivo aberto em outro programa)");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("nome de planilha com mais de 31 caracteres");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("nome de planilha com caractere inválido");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("nome de planilha começando ou terminando com apóstrofo");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("nome de planilha repetido");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("texto com mais de 32767 caracteres");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("célula fora dos limites da planilha");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// The pointer lives only as long as the QByteArray, which is why callers keep the bytes in a named
// local across the library call.
const char *utf8(const QByteArray &bytes) { return bytes.constData(); }

} // namespace

XlsxWriter::XlsxWriter(const QString &path)
    : m_path(path)
{
    const QByteArray name = QFile::encodeName(QDir::toNativeSeparators(path));
    m_book = workbook_new(utf8(name));
    // With no workbook every later call does nothing and close() returns false.
    if (!m_book)
        fail(QStringLiteral("Não foi possível iniciar a planilha \"%1\".").arg(path));
}

XlsxWriter::~XlsxWriter()
{
    if (m_book)
        lxw_workbook_free(m_book);
}

void XlsxWriter::fail(const QString &message)
{
    // Only the first message is kept, so later failures caused by the first do not hide it.
    if (m_error.isEmpty())
        m_error = message;
}

XlsxSheet XlsxWriter::addSheet(const QString &name)
{
    if (!m_book)
        return {};
    const QByteArray n = name.toUtf8();
    // Validated first so the user gets the precise reason, e.g. a 32-character name gives "nome de
    // planilha com mais de 31 caracteres".
    const lxw_error valid = workbook_validate_sheet_name(m_book, utf8(n));
    if (valid != LXW_NO_ERROR) {
        fail(QStringLiteral("Planilha \"%1\": %2.").arg(name, describe(valid)));
        return {};
    }
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, utf8(n));
    if (!sheet) {
        fail(QStringLiteral("Planilha \"%1\" não pôde ser criada.").arg(name));
        return {};
    }
    return XlsxSheet(this, sheet);
}

bool XlsxWriter::close()
{
    if (!m_book)
        return false;
    if (hasError())
        return false; // the dropped workbook is freed by the destructor, no file written
    // Starting from this code makes a missing folder fall into the error branch below with the
    // "could not be created" message.
    lxw_error result = LXW_ERROR_CREATING_XLSX_FILE;
    // A missing folder is told here rather than by the library, which also prints to stderr;
    // the workbook left unwritten is freed by the destructor.
    if (QFileInfo(m_path).absoluteDir().exists()) {
        CNumericLocale c;
        result = workbook_close(m_book); // frees the workbook whatever the outcome
        // The workbook and its formats are gone after workbook_close, so the pointer is cleared to
        // keep the destructor from freeing it again and the cached formats are dropped.
        m_book = nullptr;
        m_formats.clear();
    }
    if (result != LXW_NO_ERROR) {
        fail(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2.")
                 .arg(QDir::toNativeSeparators(m_path), describe(result)));
        return false;
    }
    return true;
}

lxw_format *XlsxWriter::format(const XlsxStyle &style)
{
    // The default style maps to no format, which the library treats as its default cell format.
    if (style == XlsxStyle())
        return nullptr;
    // Linear search over styles already seen, so each distinct style creates one format however
    // many cells use it.
    for (const auto &[s, f] : std::as_const(m_formats))
        if (s == style)
            return f;
    lxw_format *f = workbook_add_format(m_book);
    if (style.bold)
        format_set_bold(f);
    if (style.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (style.wrap)
        format_set_text_wrap(f);
    switch (style.align) {
    case XlsxStyle::Align::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case XlsxStyle::Align::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case XlsxStyle::Align::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case XlsxStyle::Align::Default: break;
    }
    if (style.verticalCenter)
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (style.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, style.fill);
    }
    if (style.fontColor)
        format_set_font_color(f, style.fontColor);
    if (!style.numberFormat.isEmpty()) {
        const QByteArray nf = style.numberFormat.toUtf8();
        format_set_num_format(f, utf8(nf)); // copied by the library
    }
    m_formats.append({style, f});
    return f;
}

QString XlsxSheet::cellName(int row, int col)
{
    QString letters;
    // Letters count in bijective base 26: col 27 gives c = 28, first 'B', then c = 1 gives 'A', so
    // "AB"; row 6 makes it "AB7".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

bool XlsxSheet::check(int error, const char *what, int row, int col)
{
    if (error == LXW_NO_ERROR)
        return true;
    // A negative row, the default, leaves out the cell name, as for column widths.
    const QString where = row >= 0 ? QStringLiteral(" em %1").arg(cellName(row, col)) : QString();
    m_book->fail(QStringLiteral("Planilha: %1%2: %3.")
                     .arg(QString::fromLatin1(what), where, describe(lxw_error(error))));
    return false;
}

void XlsxSheet::writeText(int row, int col, const QString &text, const XlsxStyle &style)
{
    if (!m_sheet)
        return;
    const QByteArray t = text.toUtf8();
    check(worksheet_write_string(m_sheet, row, col, utf8(t), m_book->format(style)),
          "texto", row, col);
}

void XlsxSheet::writeNumber(int row, int col, double value, const XlsxStyle &style)
{
    if (!m_sheet)
        return;
    check(worksheet_write_number(m_sheet, row, col, value, m_book->format(style)), "número", row,
          col);
}

static XlsxStyle withFormat(XlsxStyle style, const char *numberFormat)
{
    // The caller's number format wins; the given one fills in only when none was named.
    if (style.numberFormat.isEmpty())
        style.numberFormat = QString::fromLatin1(numberFormat);
    return style;
}

void XlsxSheet::writeMoney(int row, int col, Money value, const XlsxStyle &style)
{
    // cents / 100 is the double nearest the amount, which the file keeps digit for digit.
    writeNumber(row, col, double(value.cents()) / 100.0, withFormat(style, "#,##0.00"));
}

void XlsxSheet::writeDate(int row, int col, const QDate &date, const XlsxStyle &style)
{
    if (!m_sheet)
        return;
    // An invalid date becomes a blank, which writes nothing unless the style carries a format.
    if (!date.isValid()) {
        writeBlank(row, col, style);
        return;
    }
    // Midnight, so the cell holds a whole-day date serial.
    lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0.0};
    check(worksheet_write_datetime(m_sheet, row, col, &dt,
                                   m_book->format(withFormat(style, "dd/mm/yyyy"))),
          "data", row, col);
}

void XlsxSheet::writeFormula(int row, int col, const QString &formula, double cachedValue,
                             const XlsxStyle &style)
{
    if (!m_sheet)
        return;
    const QByteArray f = formula.toUtf8();
    check(worksheet_write_formula_num(m_sheet, row, col, utf8(f), m_book->format(style),
                                      cachedValue),
          "fórmula", row, col);
}

void XlsxSheet::writeMoneyFormula(int row, int col, const QString &formula, Money cachedValue,
                                  const XlsxStyle &style)
{
    writeFormula(row, col, formula, double(cachedValue.cents()) / 100.0,
                 withFormat(style, "#,##0.00"));
}

void XlsxSheet::writeBlank(int row, int col, const XlsxStyle &style)
{
    if (!m_sheet)
        return;
    lxw_format *f = m_book->format(style);
    if (!f)
        return; // a blank without a format is no cell at all
    check(worksheet_write_blank(m_sheet, row, col, f), "célula", row, col);
}

void XlsxSheet::mergeText(int firstRow, int firstCol, int lastRow, int lastCol,
                          const QString &text, const XlsxStyle &style)
{
    if (!m_sheet)
        return;
    // A one-cell range is written as plain text instead of a merge.
    if (firstRow == lastRow && firstCol == lastCol) {
        writeText(firstRow, firstCol, text, style);
        return;
    }
    const QByteArray t = text.toUtf8();
    check(worksheet_merge_range(m_sheet, firstRow, firstCol, lastRow, lastCol, utf8(t),
                                m_book->format(style)),
          "mesclagem", firstRow, firstCol);
}

void XlsxSheet::setColumnWidth(int firstCol, int lastCol, double width)
{
    if (!m_sheet)
        return;
    // No format is passed, so only the width changes.
    check(worksheet_set_column(m_sheet, firstCol, lastCol, width, nullptr), "largura de coluna");
}

void XlsxSheet::freezePanes(int row, int col)
{
    if (m_sheet)
        worksheet_freeze_panes(m_sheet, row, col);
}
