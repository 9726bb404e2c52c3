#pragma once

#include "data/UTela.h"

#include <QDate>
#include <memory>

class ClientDataSet;
class DbDateEdit;
class DbGrid;
class DbLookupCombo;
class QLabel;
class QPushButton;
class QTabWidget;

// One supplier of the secretariat over a range of months: what was spent with it and paid
// to it month by month with the balance after each month, the balance still to be paid at
// the end month, and the payments of those months; both lists printed. Only reads.
class TFrmRelFornecedorSaldo : public TFrmTela
{
    Q_OBJECT
public:
    enum Aba { Sintetico = 0, Analitico = 1 };

    explicit TFrmRelFornecedorSaldo(Db *db = nullptr, QWidget *parent = nullptr);
    ~TFrmRelFornecedorSaldo() override;

    DbLookupCombo *edit_fornecedor() const { return m_fornecedor; }
    DbDateEdit *edit_datain() const { return m_datain; }
    DbDateEdit *edit_datafin() const { return m_datafin; }
    QLabel *Lb_saldoPagar() const { return m_saldoPagar; }
    DbGrid *gridSaldo() const { return m_gridSaldo; }
    DbGrid *gridCredito() const { return m_gridCredito; }
    ClientDataSet *qry_relgeral1() const { return m_meses.get(); }
    ClientDataSet *TB_CREDITO() const { return m_creditos.get(); }
    QTabWidget *pageControl() const { return m_pages; }
    QPushButton *button(const QString &name) const;

    // Reads the month lines, the payments and the balance at the end month.
    void ConsultarClick();
    // The month lines' printout.
    void ImprimirClick();
    // The payments' printout.
    void wwNavButton2Click();
    void mostraAba(int aba);

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    QWidget *focoPadrao() const override;
    void FormClose() override;

private:
    QPushButton *botao(const QString &name, const QString &caption, QWidget *parent);

    std::unique_ptr<ClientDataSet> m_meses;
    std::unique_ptr<ClientDataSet> m_creditos;
    DbLookupCombo *m_fornecedor = nullptr;
    DbDateEdit *m_datain = nullptr;
    DbDateEdit *m_datafin = nullptr;
    QLabel *m_saldoPagar = nullptr;
    DbGrid *m_gridSaldo = nullptr;
    DbGrid *m_gridCredito = nullptr;
    QTabWidget *m_pages = nullptr;
    QPushButton *m_txtSaldo = nullptr;
    QPushButton *m_txtPagamentos = nullptr;
    QList<QPushButton *> m_botoes;
    // The supplier the lists were read for, for the printouts' titles.
    QString m_nomeFornecedor;
};
