#pragma once

#include "data/UCadastro.h"

// Activities of the current secretariat, the headings every expense is booked to, with
// their group; activities marked in the list can be given one group at once.
class TFrmCadAtividade : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadAtividade(Db *db = nullptr, QWidget *parent = nullptr);

    // The list's context menu.
    void MarcarClick();
    void DesmarcarClick();
    // Asks for a group and gives it to every marked activity the list shows.
    void DefinirGrupoClick();

    ClientDataSet *grupos() const;
    static QString tituloEscolhaGrupo() { return QStringLiteral("ESCOLHA O GRUPO"); }

protected:
    // The limit screen is this screen with the monthly limit made editable.
    enum class Variante { Atividade, Limite };
    TFrmCadAtividade(Variante variante, Db *db, QWidget *parent);

    void novoRegistro() override;

private:
    bool marcada() const;
};
