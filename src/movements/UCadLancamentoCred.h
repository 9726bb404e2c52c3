#pragma once

#include "data/UCadastro.h"

class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class DbMoneyEdit;
class QLabel;
class QPushButton;

// Credits (payments) given to the secretariat's suppliers from a start date on: the list
// with its total and the credit being typed. Every save stamps the credit's balance month.
class TFrmCadLancamentoCred : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadLancamentoCred(Db *db = nullptr, QWidget *parent = nullptr);

    DbDateEdit *Edit_dataBus() const { return m_dataBus; }
    QLabel *LB_TOTAL() const { return m_lbTotal; }
    DbLookupCombo *Lkp_fornecedor() const { return m_fornecedor; }
    QPushButton *BtnR() const { return m_btnR; }

    void ConsultarClick();
    // The credits listed, in the list's order, with the list's total.
    void ImprimirClick();
    // The resource quick-add; the supplier list is read again when it closes.
    void BtnRClick();
    // Adds up the list (every row, as last read) into LB_TOTAL.
    void calculaTotal();

protected:
    void novoRegistro() override;
    bool grava() override;
    void abaMostrada(int index) override;

private:
    DbDateEdit *m_dataBus = nullptr;
    QLabel *m_lbTotal = nullptr;
    DbDateEdit *m_data = nullptr;
    DbMoneyEdit *m_valor = nullptr;
    DbLookupCombo *m_fornecedor = nullptr;
    DbLineEdit *m_obs = nullptr;
    QPushButton *m_btnR = nullptr;
};
