#pragma once

#include "data/UTela.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/PanoramicoDados.h"

#include <QDateTime>
#include <QUrl>
#include <functional>

class DbDateEdit;
class DbLookupCombo;
class PivotView;
class QLabel;
class QPushButton;
struct PrintTable;
struct TablePrintOptions;

// The eight panoramic reports, one screen configured by kind.
enum class TipoPanoramico {
    Geral,      // Tfrm_relPanoramico: activities by month
    Grupo,      // Tfrm_relPanoramico_GRUPO: activity groups by month
    GrupoAtiv,  // Tfrm_relPanoramico_GRUPOATIV: groups and their activities by month
    AtivMes,    // TFrmRelPanoramico_AtivMes: one activity
    GrupoMes,   // TFrmRelPanoramico_GrupoMes: one group
    RecMes,     // TFrmRelPanoramico_RecMes: one resource
    FornMes,    // TFrmRelPanoramico_FornMes: one supplier
    Secretaria, // TFrmRelPanoramico_secretaria: every secretariat
};

// Spending of a period month by month in a pivot view: Buscar sums the entries with a value
// above zero into the cube, the user moves and filters dimensions, opens the entries behind
// a cell (double-click or Enter), shows the chart, and exports the view to a spreadsheet, to
// an HTML page with the chart, or prints it.
class TFrmRelPanoramico : public TFrmTela
{
    Q_OBJECT
public:
    explicit TFrmRelPanoramico(TipoPanoramico tipo, Db *db = nullptr, QWidget *parent = nullptr);

    static QVector<TipoPanoramico> tipos();
    static QString classe(TipoPanoramico tipo);

    TipoPanoramico tipo() const { return m_tipo; }
    DbDateEdit *edit_inicial() const { return m_inicial; }
    DbDateEdit *edit_final() const { return m_final; }
    // The single choice of the activity, group, resource and supplier screens; null elsewhere.
    DbLookupCombo *lkp_ATIVIDADE() const { return m_escolha; }
    QPushButton *bt_buscar() const { return m_buscar; }
    QPushButton *SpeedButton1() const { return m_excel; }    // "Gerar Relatório EXCEL"
    QPushButton *SpeedButton2() const { return m_html; }     // "Gera Relatório HTML"
    QPushButton *SpeedButton3() const { return m_imprimir; } // "Imprimir"
    PivotView *pivot() const { return m_pivot; }

    // Checks the inputs, then loads the period's entries into the cube; hides the chart.
    void bt_buscarClick();
    // The current view to a spreadsheet chosen in a save dialog, opened afterwards.
    void SpeedButton1Click();
    // The current view and its chart to "PivotGridExport.html" in the program's folder (or
    // where a save dialog says when that folder is read-only), opened afterwards.
    void SpeedButton2Click();
    // The print preview of the current view.
    void SpeedButton3Click();

    // The printout of the current view in a shape, and the shape the preview starts in
    // (landscape when the table is wider than a standing page, fitted to the width when a
    // little too wide even so).
    ReportDocument impressao(const ReportShape &forma,
                             const QDateTime &agora = QDateTime::currentDateTime()) const;
    ReportShape formaInicial() const;

    // Tests replace the save dialog (gets its caption and the suggested file, returns the
    // chosen one; empty: cancelled), the opening of a file with the system's program, and
    // the program's folder. Empty values restore the defaults.
    using SalvarHook = std::function<QString(const QString &titulo, const QString &sugestao)>;
    static void setSalvarHook(SalvarHook hook);
    using AbrirHook = std::function<void(const QUrl &arquivo)>;
    static void setAbrirHook(AbrirHook hook);
    static void setPastaPrograma(const QString &pasta);

protected:
    QWidget *focoPadrao() const override;

private:
    void carregaNomes();
    void mostraLancamentos(const PivotCellRef &celula);
    bool temDados() const;
    QString salvar(const QString &titulo, const QString &sugestao, const QString &filtro);
    void abre(const QString &arquivo);
    QString tituloCompleto() const;
    TablePrintOptions opcoesImpressao(const ReportShape &forma) const;
    ReportShape formaPara(const PrintTable &tabela) const;

    TipoPanoramico m_tipo;
    FatosPanoramico m_fatos;
    NomesPanoramico m_nomes;
    BuscaPanoramico m_busca;
    bool m_buscou = false;
    QStringList m_descricao; // what the last search asked, for titles

    PivotView *m_pivot;
    DbDateEdit *m_inicial;
    DbDateEdit *m_final;
    DbLookupCombo *m_escolha = nullptr;
    QLabel *m_rotuloEscolha = nullptr;
    QPushButton *m_buscar;
    QPushButton *m_excel;
    QPushButton *m_html;
    QPushButton *m_imprimir;
};
