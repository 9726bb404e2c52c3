#pragma once

#include "reports/URelGeral.h"

// Analytic entry report by activity group: the activity report narrowed by all the
// activities of a group, with the group's name in the lists (RelGeralConfig::grupo()).
class TFrmRelGeral_GRUPO : public TFrmRelGeral
{
    Q_OBJECT
public:
    explicit TFrmRelGeral_GRUPO(Db *db = nullptr, QWidget *parent = nullptr);
};
