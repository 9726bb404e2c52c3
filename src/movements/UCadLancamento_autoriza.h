#pragma once

#include "data/UCadastro.h"

#include <QHash>

class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class QLabel;
class QLineEdit;
class RequisicaoItens;
class TPainelMontagem;

// Requisitions of the current secretariat: the list with its total and commitment marks,
// one requisition edited as its header plus its items (saved together, all or nothing,
// within the activity's monthly limit), and a third tab where entries without requisition
// are marked and gathered into a new one. Prints the list and the requisition sheet.
class TFrmCadLancamento_autoriza : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadLancamento_autoriza(Db *db = nullptr, QWidget *parent = nullptr);

    DbDateEdit *Edit_dataBus() const { return m_dataBus; }
    QLineEdit *Edit_busca() const { return m_busca; }
    QLineEdit *Edit_cidade() const { return m_cidade; }
    QLabel *LB_TOTAL() const { return m_lbTotal; }
    ClientDataSet *itens() const { return m_tbItens; }
    ClientDataSet *semRequisicao() const { return m_semR; }
    DbGrid *gradeItens() const { return m_gradeItens; }
    DbGrid *gradeMontagem() const;
    MenuContexto *menuItens() const { return m_menuItens; }
    MenuContexto *menuMontagem() const;
    int abaMontagem() const { return m_abaMontagem; }

    void ConsultarClick();
    void ImprimirClick();
    void ImprimirFolhaClick();
    void InserirItensClick();
    void MontarClick();
    // The list total from the database, for the period listed.
    void calculaTotal();

    bool estaEditando() const override { return m_editando; }

protected:
    void novoRegistro() override;
    bool podeGravar() override;
    bool grava() override;
    void cancela() override;
    void aposAcao() override;
    void abaMostrada(int index) override;
    bool FormKeyDown(QKeyEvent *event) override;
    QWidget *focoPadrao() const override;

private:
    void montaConsulta();
    void montaRequisicao();
    void montaMontagem();
    void requisicaoMudou();
    void mostraTotais();
    void reabreSemRequisicao();
    void empenha(const QString &flag);
    bool criaCabecalho(int phys);
    void saiuDosItens();
    void restauraNaoSubstituidos();

    DbDateEdit *m_dataBus = nullptr;
    QLineEdit *m_busca = nullptr;
    QLabel *m_lbTotal = nullptr;
    DbEdit *m_numauto = nullptr;
    DbDateEdit *m_data = nullptr;
    DbLookupCombo *m_fornecedor = nullptr, *m_beneficiario = nullptr, *m_atividade = nullptr,
                  *m_recurso = nullptr;
    QLineEdit *m_cidade = nullptr;
    QPushButton *m_inserirItens = nullptr;
    QWidget *m_painelItens = nullptr;
    DbGrid *m_gradeItens = nullptr;
    QLabel *m_lbItens = nullptr, *m_lbTotalItens = nullptr;
    MenuContexto *m_menuItens = nullptr;
    TPainelMontagem *m_montagem = nullptr;
    ClientDataSet *m_tbItens = nullptr, *m_semR = nullptr;
    RequisicaoItens *m_itens = nullptr;
    int m_abaMontagem = -1;
    bool m_editando = false;
    QVariant m_chaveAtual; // the requisition shown before an insert
    QHash<qint64, qint64> m_origem; // item code -> entry it replaces (a build not yet saved)
};
