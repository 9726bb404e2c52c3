#pragma once

#include "platform/report/ReportDocument.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;

// How the user may lay a report out again from its preview.
struct ReportShape
{
    bool landscape = false;
    bool fitToWidth = false;
    bool operator==(const ReportShape &) const = default;
};

// The modal print preview of a laid-out report: print, "Salvar PDF", zoom and page
// navigation. Its actions carry object names ("imprimir", "salvarPdf", "primeira",
// "anterior", "proxima", "ultima", "aumentar", "diminuir", "largura", "inteira",
// "fechar") so tests can trigger them; the printer and file choices go through
// replaceable choosers.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // The document must outlive the dialog.
    explicit ReportPreviewDialog(const ReportDocument &doc, QWidget *parent = nullptr);
    // A report the user may turn to landscape or fit to the page's width: the checkable
    // actions "paisagem" and "ajustarLargura" build it again in the new shape.
    using Builder = std::function<ReportDocument(const ReportShape &shape)>;
    ReportPreviewDialog(Builder build, const ReportShape &shape, QWidget *parent = nullptr);

    // Shows the preview modally and returns when it closes. With an interceptor set the
    // document goes to it instead and no window opens (tests).
    static void preview(const ReportDocument &doc, QWidget *parent = nullptr);
    // The same for a report built in the given shape; the interceptor gets that document.
    static void preview(const Builder &build, const ReportShape &shape, QWidget *parent = nullptr);

    using Interceptor = std::function<void(const ReportDocument &doc)>;
    static void setInterceptor(Interceptor fn);
    // Returns the PDF's path, or empty to give up. Default: a file dialog.
    using PathChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    static void setSavePathChooser(PathChooser fn);
    // Sets up the printer; false to give up. Default: the system's print dialog.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static void setPrinterChooser(PrinterChooser fn);

    int pageCount() const;
    const ReportDocument &document() const { return *m_doc; }
    ReportShape shape() const { return m_shape; }
    void setShape(const ReportShape &shape);
    int currentPage() const; // 1-based
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QAction *action(const QString &name) const;

public slots:
    bool savePdf();
    bool printDocument();

private:
    void setUp();
    void updatePageLabel();

    const ReportDocument *m_doc;
    std::unique_ptr<ReportDocument> m_owned; // a document built here
    Builder m_build;
    ReportShape m_shape;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
};
