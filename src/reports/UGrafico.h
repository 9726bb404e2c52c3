#pragma once

#include "data/UTela.h"
#include "reports/GastosGrafico.h"

#include <functional>

class DbDateEdit;
class DbLookupCombo;
class GraficoPizza;
class QPushButton;

// A spending pie over a date range: per secretariat (all of them), or per activity or
// activity group of a secretariat picked on the screen, whichever the session's is.
// The three chart screens are this one configured by kind.
class TFrmGrafico : public TFrmTela
{
    Q_OBJECT
public:
    TipoGrafico tipo() const { return m_tipo; }

    DbDateEdit *EDIT_dtinicio() const { return m_dtinicio; }
    DbDateEdit *EDIT_dtfinal() const { return m_dtfinal; }
    // Null on the secretariat chart.
    DbLookupCombo *lkp_setor() const { return m_setor; }
    QPushButton *bt_buscar() const { return m_buscar; }
    QPushButton *bt_imprimir() const { return m_imprimir; }
    QPushButton *bt_salvar() const { return m_salvar; }
    GraficoPizza *grafico() const { return m_grafico; }

    // Checks the inputs, sums the range and draws it; an empty range clears the chart.
    void bt_buscarClick();
    // The chart and its list in the print preview.
    void bt_imprimirClick();
    // Writes the chart and its legend as a PNG file chosen in a save dialog.
    void bt_salvarClick();

    // Tests replace the save dialog: the hook gets the suggested file and returns the
    // chosen one (empty: cancelled). An empty function restores the dialog.
    using SalvarHook = std::function<QString(const QString &sugestao)>;
    static void setSalvarHook(SalvarHook hook);

protected:
    TFrmGrafico(TipoGrafico tipo, Db *db, QWidget *parent);

    QWidget *focoPadrao() const override;

private:
    TipoGrafico m_tipo;
    DbDateEdit *m_dtinicio;
    DbDateEdit *m_dtfinal;
    DbLookupCombo *m_setor = nullptr;
    QPushButton *m_buscar;
    QPushButton *m_imprimir;
    QPushButton *m_salvar;
    GraficoPizza *m_grafico;
};
