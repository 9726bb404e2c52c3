#include "platform/report/ReportExport.h"

#include "platform/report/ReportDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace ReportExport {

namespace {

// Paints pages [from, to] (0-based) on a device already set to the document's paper.
bool paintPages(const ReportDocument &doc, QPagedPaintDevice &device, QPainter &painter,
                int from, int to, double pxPerMm)
{
    for (int i = from; i <= to; ++i) {
        if (i > from && !device.newPage())
            return false;
        doc.paintPage(painter, i, pxPerMm);
    }
    return true;
}

} // namespace

ReportResult writePdf(const ReportDocument &doc, const QString &path)
{
    const QString cannot = QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                               .arg(QDir::toNativeSeparators(path));
    if (doc.pageCount() == 0)
        return {false, QStringLiteral("O relatório não tem páginas.")};
    {
        QPdfWriter writer(path);
        writer.setPageLayout(doc.pageLayout());
        writer.setTitle(doc.title);
        writer.setCreator(QCoreApplication::applicationName());
        // 600 dpi keeps the coordinates exact to a twentieth of a millimetre.
        writer.setResolution(600);
        QPainter painter;
        if (!painter.begin(&writer))
            return {false, cannot};
        const bool ok = paintPages(doc, writer, painter, 0, doc.pageCount() - 1,
                                   writer.resolution() / 25.4);
        painter.end();
        if (!ok)
            return {false, cannot};
    }
    // The writer reports no error of its own when the disk refuses the bytes.
    if (QFileInfo(path).size() == 0)
        return {false, cannot};
    return {true, {}};
}

ReportResult print(const ReportDocument &doc, QPrinter &printer)
{
    if (doc.pageCount() == 0)
        return {false, QStringLiteral("O relatório não tem páginas.")};
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    if (!doc.title.isEmpty() && printer.docName().isEmpty())
        printer.setDocName(doc.title);
    int from = 0, to = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::min(printer.fromPage(), doc.pageCount()) - 1;
        to = printer.toPage() > 0 ? std::min(printer.toPage(), doc.pageCount()) - 1 : to;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return {false, QStringLiteral("Não foi possível iniciar a impressão.")};
    // The printer's resolution is in dots per inch of paper, the unit the items are in.
    const bool ok = paintPages(doc, printer, painter, from, to, printer.resolution() / 25.4);
    painter.end();
    if (!ok)
        return {false, QStringLiteral("A impressão foi interrompida.")};
    return {true, {}};
}

} // namespace ReportExport
