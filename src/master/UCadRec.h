#pragma once

#include "master/UCadRapido.h"

// A new resource from a movement or credit screen.
class TFrmCadRec : public TFrmCadRapido
{
    Q_OBJECT
public:
    explicit TFrmCadRec(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmCadRapido(CadastroRapido::Tipo::Recurso, db, parent)
    {
    }
    static std::optional<qint64> executa(QWidget *parent = nullptr)
    {
        return TFrmCadRapido::executa(CadastroRapido::Tipo::Recurso, parent);
    }
};
