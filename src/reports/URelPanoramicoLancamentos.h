#pragma once

#include "reports/PanoramicoDados.h"

#include <QDialog>
#include <functional>

class QLabel;
class QTableView;

// The entries behind a cell of a panoramic report: date, description, value, activity,
// supplier, resource and beneficiary, with their total (the cell's).
class TFrmRelPanoramicoLancamentos : public QDialog
{
    Q_OBJECT
public:
    TFrmRelPanoramicoLancamentos(const QString &celula, QVector<LancamentoPanoramico> lancamentos,
                                 QWidget *parent = nullptr);

    const QVector<LancamentoPanoramico> &lancamentos() const { return m_lancamentos; }
    qint64 totalCentavos() const { return m_total; }
    QTableView *grade() const { return m_grade; }
    QLabel *celula() const { return m_celula; }
    QLabel *rodape() const { return m_rodape; }

    // Shows the list modally.
    static void mostra(const QString &celula, QVector<LancamentoPanoramico> lancamentos,
                       QWidget *parent);
    // Tests get the prepared dialog instead of the modal run. An empty function restores it.
    using RunHook = std::function<void(TFrmRelPanoramicoLancamentos &dialog)>;
    static void setRunHook(RunHook hook);

private:
    QVector<LancamentoPanoramico> m_lancamentos;
    qint64 m_total = 0;
    QLabel *m_celula;
    QTableView *m_grade;
    QLabel *m_rodape;
};
