#pragma once

#include "reports/UGrafico.h"

// Spending of a chosen secretariat over a date range, a slice per activity group name; entries
// of activities without a group are left out.
class TFrmGrafGrupo : public TFrmGrafico
{
    Q_OBJECT
public:
    explicit TFrmGrafGrupo(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmGrafico(TipoGrafico::Grupo, db, parent)
    {
    }
};
