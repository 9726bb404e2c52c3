#pragma once

#include "reports/UGrafico.h"

class TFrmGrafAtividade : public TFrmGrafico
{
    Q_OBJECT
public:
    explicit TFrmGrafAtividade(Db *db = nullptr, QWidget *parent = nullptr)
        : TFrmGrafico(TipoGrafico::Atividade, db, parent)
    {
    }
};
