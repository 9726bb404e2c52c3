#pragma once

#include "data/UCadastro.h"
#include "platform/Money.h"

class DbDateEdit;
class DbLookupCombo;
class DbMoneyEdit;
class QGroupBox;
class QLabel;

// Expense entries of the current secretariat from a start date on: the list with its total,
// the entry being typed with the running totals of its activity and resource, the monthly
// activity limit checked on save, and the commitment marks.
class TFrmCadLancamento : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadLancamento(Db *db = nullptr, QWidget *parent = nullptr);

    DbDateEdit *Edit_dataBus() const { return m_dataBus; }
    QLabel *LB_TOTAL() const { return m_lbTotal; }
    QGroupBox *GBox_Totais() const { return m_gboxTotais; }

    void ConsultarClick();
    void ImprimirClick();
    // Adds up the list (every row, as last read) into LB_TOTAL.
    void calculaTotal();

protected:
    void novoRegistro() override;
    bool grava() override;
    void aposAcao() override;
    void abaMostrada(int index) override;

private:
    void totalAtividade();
    void totalRecurso();
    void limpaTotais();
    void saldoLimite();

    DbDateEdit *m_dataBus = nullptr;
    QLabel *m_lbTotal = nullptr;
    QGroupBox *m_gboxTotais = nullptr;
    QLabel *m_lbAtividade = nullptr, *m_lbAtividadeTot = nullptr;
    QLabel *m_lbRecurso = nullptr, *m_lbRecursoTot = nullptr;
    QLabel *m_lbSaldoLimite = nullptr, *m_lbSaldoLimiteTit = nullptr;
    DbDateEdit *m_data = nullptr;
    DbMoneyEdit *m_valor = nullptr;
    DbLookupCombo *m_atividade = nullptr, *m_fornecedor = nullptr, *m_recurso = nullptr,
                  *m_beneficiario = nullptr;
};
