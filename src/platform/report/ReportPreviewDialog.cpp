/*
 * Shows a laid-out report in a modal print preview whose toolbar prints, saves a PDF, pages and
 * zooms, and, for a report given as a builder, rebuilds it landscape or fitted to the page's
 * width. Three process-wide hooks, each an empty std::function until set, let tests take the
 * document instead of opening a window and replace the save-path and printer choices. The dialog
 * either borrows a document or owns one built from the builder; m_doc points to the one shown, and
 * the preview's paint requests, printing and PDF export all read it. Changing the shape rebuilds
 * the document, resets the preview printer's page layout and repaints from page one.
 */
#include "platform/report/ReportPreviewDialog.h"

#include "platform/MessageService.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExport.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation; it stays empty, and tests as false, until a setter fills it.
ReportPreviewDialog::Interceptor &interceptor()
{
    static ReportPreviewDialog::Interceptor fn;
    return fn;
}

ReportPreviewDialog::PathChooser &pathChooser()
{
    static ReportPreviewDialog::PathChooser fn;
    return fn;
}

ReportPreviewDialog::PrinterChooser &printerChooser()
{
    static ReportPreviewDialog::PrinterChooser fn;
    return fn;
}

} // namespace

// Passing an empty function restores the default, because every caller tests the hook for
// emptiness before calling it.
void ReportPreviewDialog::setInterceptor(Interceptor fn) { interceptor() = std::move(fn); }
void ReportPreviewDialog::setSavePathChooser(PathChooser fn) { pathChooser() = std::move(fn); }
void ReportPreviewDialog::setPrinterChooser(PrinterChooser fn)
{
    printerChooser() = std::move(fn);
}

void ReportPreviewDialog::preview(const ReportDocument &doc, QWidget *parent)
{
    // With a hook set no dialog is constructed at all; the hook gets the caller's document and the
    // call returns at once.
    if (interceptor()) {
        interceptor()(doc);
        return;
    }
    ReportPreviewDialog dlg(doc, parent);
    dlg.exec();
}

void ReportPreviewDialog::preview(const Builder &build, const ReportShape &shape, QWidget *parent)
{
    // The builder runs once here so the hook receives the document in the requested shape; without
    // a hook the dialog's constructor builds it instead.
    if (interceptor()) {
        interceptor()(build(shape));
        return;
    }
    ReportPreviewDialog dlg(build, shape, parent);
    dlg.exec();
}

// A borrowed document: m_owned and m_build stay empty, so setUp adds no shape actions and setShape
// does nothing.
ReportPreviewDialog::ReportPreviewDialog(const ReportDocument &doc, QWidget *parent)
    : QDialog(parent), m_doc(&doc), m_printer(QPrinter::HighResolution)
{
    setUp();
}

// Members initialise in declaration order, so m_owned calls build(shape) before m_build takes the
// builder by move; declaring m_build before m_owned would leave a moved-from builder to call.
ReportPreviewDialog::ReportPreviewDialog(Builder build, const ReportShape &shape, QWidget *parent)
    : QDialog(parent),
      m_doc(nullptr),
      m_owned(std::make_unique<ReportDocument>(build(shape))),
      m_build(std::move(build)),
      m_shape(shape),
      m_printer(QPrinter::HighResolution)
{
    // Points at the owned document only once it exists, so setUp and every later action read
    // through m_doc alike.
    m_doc = m_owned.get();
    setUp();
}

void ReportPreviewDialog::setUp()
{
    const ReportDocument &doc = *m_doc;
    // An untitled document gets a generic window title.
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualizar impressão") : doc.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Full-page mode lets painting start at the paper's edge instead of inside the printer's
    // margins; the layout follows the document's paper and orientation.
    m_printer.setFullPage(true);
    m_printer.setPageLayout(doc.pageLayout());

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action gets an object name so action(name) and tests can find it with findChild; the
    // shortcut is set only when one is given.
    auto add = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon,
                   const QKeySequence &key = {}) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    QAction *print = add(QStringLiteral("imprimir"), QStringLiteral("Imprimir"),
                         QStyle::SP_FileDialogDetailedView, QKeySequence::Print);
    QAction *pdf = add(QStringLiteral("salvarPdf"), QStringLiteral("Salvar PDF"),
                       QStyle::SP_DialogSaveButton, QKeySequence::Save);
    // The shape comes first, where a narrow window still shows it.
    if (m_build) {
        // The shape toggles exist only when the dialog can rebuild the document.
        bar->addSeparator();
        QAction *landscape = add(QStringLiteral("paisagem"), QStringLiteral("Paisagem"),
                                 QStyle::SP_BrowserReload);
        landscape->setCheckable(true);
        landscape->setChecked(m_shape.landscape);
        landscape->setToolTip(QStringLiteral("Página deitada"));
        QAction *fit = add(QStringLiteral("ajustarLargura"), QStringLiteral("Ajustar à largura"),
                           QStyle::SP_ToolBarHorizontalExtensionButton);
        fit->setCheckable(true);
        fit->setChecked(m_shape.fitToWidth);
        fit->setToolTip(QStringLiteral("Reduz a tabela para caber na largura da página"));
        // Each toggle copies the current shape, flips one flag and lets setShape rebuild; the
        // other flag is kept as it was.
        connect(landscape, &QAction::toggled, this, [this](bool on) {
            ReportShape s = m_shape;
            s.landscape = on;
            setShape(s);
        });
        connect(fit, &QAction::toggled, this, [this](bool on) {
            ReportShape s = m_shape;
            s.fitToWidth = on;
            setShape(s);
        });
    }
    bar->addSeparator();
    QAction *first = add(QStringLiteral("primeira"), QStringLiteral("Primeira"),
                         QStyle::SP_MediaSkipBackward, Qt::Key_Home);
    QAction *prev = add(QStringLiteral("anterior"), QStringLiteral("Anterior"),
                        QStyle::SP_MediaSeekBackward, Qt::Key_PageUp);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    QAction *next = add(QStringLiteral("proxima"), QStringLiteral("Próxima"),
                        QStyle::SP_MediaSeekForward, Qt::Key_PageDown);
    QAction *last = add(QStringLiteral("ultima"), QStringLiteral("Última"),
                        QStyle::SP_MediaSkipForward, Qt::Key_End);
    bar->addSeparator();
    QAction *zoomIn = add(QStringLiteral("aumentar"), QStringLiteral("Aumentar"),
                          QStyle::SP_ArrowUp, QKeySequence::ZoomIn);
    QAction *zoomOut = add(QStringLiteral("diminuir"), QStringLiteral("Diminuir"),
                           QStyle::SP_ArrowDown, QKeySequence::ZoomOut);
    QAction *width = add(QStringLiteral("largura"), QStringLiteral("Largura da página"),
                         QStyle::SP_TitleBarNormalButton);
    QAction *whole = add(QStringLiteral("inteira"), QStringLiteral("Página inteira"),
                         QStyle::SP_TitleBarMaxButton);
    bar->addSeparator();
    QAction *close = add(QStringLiteral("fechar"), QStringLiteral("Fechar"),
                         QStyle::SP_DialogCloseButton);

    // The preview widget draws into m_printer; on each refresh it asks for the pages and
    // ReportExport::print paints the current m_doc, so a rebuilt document shows on the next
    // updatePreview.
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { ReportExport::print(*m_doc, *printer); });
    // Keeps the "Página X de Y" label in step whenever the preview changes.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
            &ReportPreviewDialog::updatePageLabel);

    connect(print, &QAction::triggered, this, &ReportPreviewDialog::printDocument);
    connect(pdf, &QAction::triggered, this, &ReportPreviewDialog::savePdf);
    // Preview pages are 1-based, so the first page is 1 and the last is pageCount().
    connect(first, &QAction::triggered, this, [this] { m_preview->setCurrentPage(1); });
    connect(prev, &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(next, &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(last, &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    // Each step zooms by a factor of 1.25, so two steps in and one out leave the view 1.25 times
    // larger.
    connect(zoomIn, &QAction::triggered, this, [this] { m_preview->zoomIn(1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { m_preview->zoomOut(1.25); });
    connect(width, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(whole, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    connect(close, &QAction::triggered, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    resize(1000, 800);

    // The width fit is set before the first render, and the label is refreshed after it so it
    // reflects the rendered document.
    m_preview->fitToWidth();
    m_preview->updatePreview();
    updatePageLabel();
}

int ReportPreviewDialog::pageCount() const { return m_preview->pageCount(); }

void ReportPreviewDialog::setShape(const ReportShape &shape)
{
    // Without a builder there is nothing to rebuild; an equal shape, compared member by member
    // through the defaulted ==, is skipped to avoid a needless rebuild.
    if (!m_build || shape == m_shape)
        return;
    m_shape = shape;
    // Replacing m_owned destroys the previous document; m_doc is repointed on the next line before
    // anything reads it again.
    m_owned = std::make_unique<ReportDocument>(m_build(shape));
    m_doc = m_owned.get();
    m_printer.setPageLayout(m_doc->pageLayout());
    // When the shape is set from outside, the checkable actions are brought in line; blocking
    // their signals stops toggled from calling setShape again for the same change.
    for (const auto &[name, on] : {std::pair{QStringLiteral("paisagem"), shape.landscape},
                                   std::pair{QStringLiteral("ajustarLargura"), shape.fitToWidth}})
        if (QAction *a = action(name); a && a->isChecked() != on) {
            const QSignalBlocker block(a);
            a->setChecked(on);
        }
    // The new document may have a different page count, so the preview is redrawn and returns to
    // page 1.
    m_preview->updatePreview();
    m_preview->setCurrentPage(1);
    updatePageLabel();
}

int ReportPreviewDialog::currentPage() const { return m_preview->currentPage(); }

QAction *ReportPreviewDialog::action(const QString &name) const
{
    // findChild searches recursively, which reaches the actions held by the toolbar, a child of
    // this dialog.
    return findChild<QAction *>(name);
}

void ReportPreviewDialog::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral("Página %1 de %2")
                             .arg(m_preview->currentPage())
                             .arg(m_preview->pageCount()));
}

bool ReportPreviewDialog::savePdf()
{
    // Characters not allowed in file names on common systems become underscores: a title "Vendas
    // 1/2" suggests "Vendas 1_2.pdf".
    QString suggested = m_doc->title.isEmpty() ? QStringLiteral("relatorio") : m_doc->title;
    suggested.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    suggested += QStringLiteral(".pdf");
    QString path;
    if (pathChooser())
        path = pathChooser()(this, suggested);
    else
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), suggested,
                                            QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    // The extension is added only when the chosen name has no suffix: "relatorio" becomes
    // "relatorio.pdf", while "relatorio.txt" is kept as given.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // A failed export is shown to the user through Msg::error, and the result's ok flag is
    // returned to the caller.
    const ReportResult r = ReportExport::writePdf(*m_doc, path);
    if (!r)
        Msg::error(r.error);
    return r.ok;
}

bool ReportPreviewDialog::printDocument()
{
    // A separate printer is used so choices made in the print dialog never alter the preview's
    // printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_doc->pageLayout());
    printer.setDocName(m_doc->title);
    bool go;
    if (printerChooser()) {
        go = printerChooser()(printer, this);
    } else {
        QPrintDialog dlg(&printer, this);
        // Restricts the page-range fields to the document's pages.
        dlg.setMinMax(1, m_doc->pageCount());
        go = dlg.exec() == QDialog::Accepted;
    }
    if (!go)
        return false;
    const ReportResult r = ReportExport::print(*m_doc, printer);
    if (!r)
        Msg::error(r.error);
    return r.ok;
}
