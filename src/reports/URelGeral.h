#pragma once

#include "data/UTela.h"

#include <QStringList>
#include <array>
#include <memory>

class ClientDataSet;
class ConsultaLancamentos;
class DbDateEdit;
class DbGrid;
class QHBoxLayout;
class QVBoxLayout;
class DbLookupCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

// What tells the analytic report by group from the one by activity.
struct RelGeralConfig
{
    QString screenClass;
    QString caption;
    bool porGrupo = false;
    // The second picker of "DADOS DE PESQUISA" and its list.
    QString segundoNome;    // edit_atividade / edit_GRUPO
    QString segundoRotulo;  // ATIVIDADE / GRUPO
    QString segundoDialogo; // the picker dialog's caption
    QString segundaLista;   // tb_atividade / tb_Grupo
    QString segundaListaSql;
    QString segundaChave;   // CDATIVIDADE / CDGRUPO
    QString segundaColuna;  // the dialog's column, as a grid column line
    QStringList colunasGeral, colunasBenef;
    QString todosCaption;
    int abaInicial = 0; // 0 "Relatório Geral", 1 "Relatório Beneficiários"
    // The printouts' activity-or-group column and the caption of its filter.
    QString campoImpressao, tituloImpressao, captionImpressao;
    bool cancelarLimpaEmpenho = true;
    int tamanhoGrupoGeral = 0, tamanhoGrupoBenef = 0; // GRUPO field sizes (group screen)

    static RelGeralConfig atividade();
    static RelGeralConfig grupo();
};

// Analytic entry report by activity: the entries of the current secretariat over a
// period, narrowed by resource, activity, supplier and commitment on "Relatório Geral" or
// by beneficiary on "Relatório Beneficiários", with their total, a printout and a
// spreadsheet export. The rows of a period are read once; a new choice in the pickers
// with the same dates narrows them in memory (Cancelar, or other dates, reads again).
// The report by group is the same screen with the differences of RelGeralConfig::grupo().
class TFrmRelGeral : public TFrmTela
{
    Q_OBJECT
public:
    explicit TFrmRelGeral(Db *db = nullptr, QWidget *parent = nullptr);
    ~TFrmRelGeral() override;

    const RelGeralConfig &config() const { return m_config; }

    // "Relatório Geral".
    void ConsultarClick();
    void ImprimirClick();
    void cancelarClick();
    void ExportarClick();
    // "Relatório Beneficiários".
    void bt_consultaBClick();
    void Bt_impBClick();
    void Bt_cancelaBClick();
    void Bt_exportaBClick();

    ClientDataSet *qryRelGeral() const;  // qry_relgeral1
    ClientDataSet *qryRelBenef() const;  // Qry_relBenef
    const ConsultaLancamentos &consultaGeral() const { return *m_geral; }
    const ConsultaLancamentos &consultaBenef() const { return *m_benef; }
    // The filter texts of the last consultation of each tab.
    QString filtroGeral() const;
    QString filtroBenef() const;

    QTabWidget *pageControl() const { return m_pages; }
    DbGrid *gridGeral() const { return m_gridGeral; }
    DbGrid *gridBenef() const { return m_gridBenef; }
    DbLookupCombo *pickerRecurso() const { return m_recurso; }
    DbLookupCombo *pickerSegundo() const { return m_segundo; } // activity or group
    DbLookupCombo *pickerFornecedor() const { return m_fornecedor; }
    DbLookupCombo *pickerBeneficiario() const { return m_beneficiario; }
    DbDateEdit *dataInicio() const { return m_dataIn; }
    DbDateEdit *dataFim() const { return m_dataFin; }
    DbDateEdit *dataInicioB() const { return m_dataInB; }
    DbDateEdit *dataFimB() const { return m_dataFimB; }
    QComboBox *empenho() const { return m_empenho; }
    QCheckBox *todos() const { return m_todos; }
    QLabel *totalGeral() const { return m_totalGeral; }
    QLabel *totalBenef() const { return m_totalBenef; }
    QPushButton *button(const QString &name) const;

protected:
    TFrmRelGeral(RelGeralConfig config, Db *db, QWidget *parent);

    QWidget *focoPadrao() const override;
    bool FormKeyDown(QKeyEvent *ke) override;

private:
    void buildUi();
    QWidget *buildGeral();
    QWidget *buildBenef();
    QPushButton *addButton(const QString &name, const QString &caption, QWidget *parent);
    void montaBase(QWidget *page, QVBoxLayout *layout, QHBoxLayout *topo, const QStringList &nomes,
                   const std::array<void (TFrmRelGeral::*)(), 4> &acoes, const QString &nomeGrid,
                   ClientDataSet *ds, const QStringList &colunasGrid, const QString &nomeTotal,
                   DbGrid *&grid, QLabel *&total);
    void mostraAba(int index);
    QString montaFiltroGeral() const;
    void mostraTotal(const ConsultaLancamentos &consulta, QLabel *label);
    void exporta(const ConsultaLancamentos &consulta, const DbGrid &grid, const QString &sheet,
                 const QString &suggested);

    RelGeralConfig m_config;
    std::unique_ptr<ConsultaLancamentos> m_geral, m_benef;

    QTabWidget *m_pages = nullptr;
    QPushButton *m_txtGeral = nullptr, *m_txtBenef = nullptr;
    DbLookupCombo *m_recurso = nullptr, *m_segundo = nullptr, *m_fornecedor = nullptr;
    DbLookupCombo *m_beneficiario = nullptr;
    DbDateEdit *m_dataIn = nullptr, *m_dataFin = nullptr, *m_dataInB = nullptr, *m_dataFimB = nullptr;
    QComboBox *m_empenho = nullptr;
    QCheckBox *m_todos = nullptr;
    DbGrid *m_gridGeral = nullptr, *m_gridBenef = nullptr;
    QLabel *m_totalGeral = nullptr, *m_totalBenef = nullptr;
};
