#pragma once

#include "reports/UGrafico.h"

class TFrmGrafSecretaria : public TFrmGrafico
{
    Q_OBJECT
public:
    explicit TFrmGrafSecretaria(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmGrafico(TipoGrafico::Secretaria, db, parent)
    {
    }
};
