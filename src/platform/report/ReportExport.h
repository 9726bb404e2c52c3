#pragma once

#include <QString>

class QPrinter;
class ReportDocument;

// What an export did; the error is a sentence for the user.
struct ReportResult
{
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// Paints a laid-out document to a PDF file or a printer. No widgets here.
namespace ReportExport {

// Writes every page to a PDF file with the fonts embedded, replacing the file.
ReportResult writePdf(const ReportDocument &doc, const QString &path);

// Sets the printer to the document's paper and paints the pages it asks for (all, or its
// page range).
ReportResult print(const ReportDocument &doc, QPrinter &printer);

} // namespace ReportExport
