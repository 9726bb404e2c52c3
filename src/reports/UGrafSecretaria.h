#pragma once

#include "reports/UGrafico.h"

// Spending of every secretariat over a date range, a slice per secretariat name.
class TFrmGrafSecretaria : public TFrmGrafico
{
    Q_OBJECT
public:
    explicit TFrmGrafSecretaria(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmGrafico(TipoGrafico::Secretaria, db, parent)
    {
    }
};
