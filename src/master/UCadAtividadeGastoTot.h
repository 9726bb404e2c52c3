#pragma once

#include "master/UCadAtividade.h"

// The activities again, to set each one's monthly spending limit.
class TFrmCadAtividadeGastoTot : public TFrmCadAtividade
{
    Q_OBJECT
public:
    explicit TFrmCadAtividadeGastoTot(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmCadAtividade(Variante::Limite, db, parent)
    {
    }
};
