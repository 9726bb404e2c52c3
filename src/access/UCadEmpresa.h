#pragma once

#include "data/UCadastro.h"

#include <functional>

class DbCheckBox;
class DbImage;
class DbMaskEdit;
class QPushButton;

// The municipality record and the monthly activity limit switch, edited in the main
// window's own records so that the login window and every printout see the change at once.
class TFrmCadEmpresa : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadEmpresa(Db *db = nullptr, QWidget *parent = nullptr);
    ~TFrmCadEmpresa() override;

    // The picture file dialog's filter.
    static QString filtroImagem();
    // Replaces the file dialog (tests): gets the filter, returns the chosen path or "".
    using Seletor = std::function<QString(const QString &filtro)>;
    static Seletor seletorImagem;

    void Bt_BuscaImagemClick();

    DbImage *DBImage1() const { return m_imagem; }
    DbMaskEdit *edit_cpf() const { return m_cnpj; }
    DbCheckBox *CheckBox_Limite() const { return m_limite; }
    QPushButton *Bt_BuscaImagem() const { return m_buscaImagem; }

protected:
    bool grava() override;
    void aposAcao() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    ClientDataSet *geral() const;

    DbImage *m_imagem = nullptr;
    DbMaskEdit *m_cnpj = nullptr;
    DbCheckBox *m_limite = nullptr;
    QPushButton *m_buscaImagem = nullptr;
    QPointer<ClientDataSet> m_geral;
};
