#pragma once

#include "reports/UGrafico.h"

class TFrmGrafGrupo : public TFrmGrafico
{
    Q_OBJECT
public:
    explicit TFrmGrafGrupo(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmGrafico(TipoGrafico::Grupo, db, parent)
    {
    }
};
