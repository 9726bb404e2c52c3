#pragma once

#include "data/UTela.h"

#include <array>

class ClientDataSet;
class DbGrid;
class DbText;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// Retiring a supplier, activity, resource or beneficiary that entries still name: every
// entry of the current secretariat moves from the origin to the destination in one write,
// then the origin, named by nothing any more, can be deleted. One tab per kind, each
// built from that kind's definition.
class TFrmCadFornecedorTroca : public TFrmTela
{
    Q_OBJECT
public:
    enum Aba { Fornecedores, Atividades, Recursos, Beneficiarios };
    static constexpr int kAbas = 4;

    explicit TFrmCadFornecedorTroca(Db *db = nullptr, QWidget *parent = nullptr);

    // What a tab is made of.
    struct Parte
    {
        QWidget *aba = nullptr;
        QPushButton *texto = nullptr; // the caption above the tabs that shows this one
        QLabel *titulo = nullptr;
        QLineEdit *buscaOrigem = nullptr;
        QLineEdit *buscaDestino = nullptr;
        DbGrid *gridOrigem = nullptr;
        DbGrid *gridDestino = nullptr;
        DbText *nomeOrigem = nullptr;
        DbText *nomeDestino = nullptr;
        QPushButton *transferir = nullptr;
        QPushButton *excluir = nullptr;
        QPushButton *sair = nullptr;
        QProgressBar *progresso = nullptr;
        ClientDataSet *origem = nullptr;
        ClientDataSet *destino = nullptr;
        ClientDataSet *lancamentos = nullptr;
    };
    const Parte &parte(int aba) const { return m_partes[size_t(aba)]; }
    QTabWidget *pageControl() const { return m_pages; }
    int abaAtual() const;
    void mostraAba(int aba);

    // Moves the origin's entries of the current secretariat to the destination.
    void TransferirClick(int aba);
    // Deletes the origin once no entry of the current secretariat names it.
    void ExcluirClick(int aba);
    void SairClick() { close(); }

    // The list goes to the first name, in its order, that starts with texto ignoring case;
    // false (and the list stays) when none does.
    static bool buscaNome(ClientDataSet &ds, const QString &texto);

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    QWidget *focoPadrao() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    void montaAba(int aba);
    // The origin's entries, read now with the current secretariat.
    ClientDataSet &leLancamentos(int aba);

    QTabWidget *m_pages = nullptr;
    std::array<Parte, kAbas> m_partes;
    bool m_transferindo = false;
};
