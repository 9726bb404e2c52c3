#pragma once

#include "reports/UGrafico.h"

// Spending of a chosen secretariat over a date range, a slice per activity name.
class TFrmGrafAtividade : public TFrmGrafico
{
    Q_OBJECT
public:
    explicit TFrmGrafAtividade(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmGrafico(TipoGrafico::Atividade, db, parent)
    {
    }
};
