/*
 * Runs poppler's command-line tools as child processes and turns their standard output into page
 * texts or a page-size string, reporting start failures, timeouts and non-zero exits through the
 * error string.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString run(const QString &program, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("%1 could not be started (install poppler-utils): %2")
                     .arg(program, p.errorString());
        return {};
    }
    // Waits up to 60 seconds; a timeout, a crash or a non-zero exit fills error with the tool's
    // standard error output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 failed on %2: %3")
                     .arg(program, args.last(), QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    error->clear();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QStringList pdfPages(const QString &pdfPath, QString *error)
{
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), QStringLiteral("-enc"),
                              QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")},
                             error);
    if (!error->isEmpty())
        return {};
    // pdftotext ends each page with a form feed, so two pages give "p1\fp2\f", which splits into
    // three entries; the empty last one is dropped below.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // the text ends with a form feed
    return pages;
}

QString pdfPageSize(const QString &pdfPath, QString *error)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath}, error);
    const QRegularExpression re(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+) pts"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}
