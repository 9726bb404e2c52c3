#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class ReportDocument;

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

    // Shows the preview modally and returns when it closes. With an interceptor set the
    // document goes to it instead and no window opens (tests).
    static void preview(const ReportDocument &doc, QWidget *parent = nullptr);

    using Interceptor = std::function<void(const ReportDocument &doc)>;
    static void setInterceptor(Interceptor fn);
    // Returns the PDF's path, or empty to give up. Default: a file dialog.
    using PathChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    static void setSavePathChooser(PathChooser fn);
    // Sets up the printer; false to give up. Default: the system's print dialog.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static void setPrinterChooser(PrinterChooser fn);

    int pageCount() const;
    int currentPage() const; // 1-based
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QAction *action(const QString &name) const;

public slots:
    bool savePdf();
    bool printDocument();

private:
    void updatePageLabel();

    const ReportDocument &m_doc;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
};
