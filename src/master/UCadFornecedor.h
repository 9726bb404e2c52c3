#pragma once

#include "data/UCadastro.h"

// Suppliers of the current secretariat: whom entries, requisitions and credits are paid to.
class TFrmCadFornecedor : public TFrmCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadFornecedor(Db *db = nullptr, QWidget *parent = nullptr);
};
