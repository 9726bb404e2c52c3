#pragma once

#include "data/UCadastro.h"

// Activity groups of the current secretariat, by which reports and charts total spending.
class TFrmCadGrupoAtiv : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadGrupoAtiv(Db *db = nullptr, QWidget *parent = nullptr);
};
