#pragma once

#include "master/UCadRapido.h"

// A new activity from a movement screen, with its group and the usual monthly limit.
class TFrmCadAtiv : public TFrmCadRapido
{
    Q_OBJECT
public:
    explicit TFrmCadAtiv(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmCadRapido(CadastroRapido::Tipo::Atividade, db, parent)
    {
    }
    static std::optional<qint64> executa(QWidget *parent = nullptr)
    {
        return TFrmCadRapido::executa(CadastroRapido::Tipo::Atividade, parent);
    }
};
