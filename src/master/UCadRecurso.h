#pragma once

#include "data/UCadastro.h"

// Resources of the current secretariat: the funding sources, each with its bank account.
class TFrmCadRecurso : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadRecurso(Db *db = nullptr, QWidget *parent = nullptr);
};
