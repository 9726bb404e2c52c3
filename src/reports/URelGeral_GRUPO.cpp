/*
 * Builds the activity-group variant of the analytic entry report from its shared configuration.
 */
#include "reports/URelGeral_GRUPO.h"

TFrmRelGeral_GRUPO::TFrmRelGeral_GRUPO(Db *db, QWidget *parent)
    : TFrmRelGeral(RelGeralConfig::grupo(), db, parent)
{
}
