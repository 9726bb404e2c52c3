#pragma once

#include <QString>
#include <QStringList>

// The text of a PDF as poppler's pdftotext lays it out (-layout), one entry per page.
// A missing or failing pdftotext fills error (the test must fail, not skip).
QStringList pdfPages(const QString &pdfPath, QString *error);

// "Page size" of the first page as pdfinfo reports it, in points ("595.276 x 841.89").
QString pdfPageSize(const QString &pdfPath, QString *error);
