#include "app/AppScreens.h"

#include "access/UCadSetor.h"
#include "reports/UGrafAtividade.h"
#include "reports/UGrafGrupo.h"
#include "reports/UGrafSecretaria.h"
#include "shell/UPrincipal.h"

void registerApplicationScreens()
{
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetor"), [] { return new TFrmCadSetor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafSecretaria"), [] { return new TFrmGrafSecretaria; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafAtividade"), [] { return new TFrmGrafAtividade; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafGrupo"), [] { return new TFrmGrafGrupo; });
}
