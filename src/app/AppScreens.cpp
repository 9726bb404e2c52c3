#include "app/AppScreens.h"

#include "access/UCadSetor.h"
#include "reports/URelGeral.h"
#include "reports/URelGeral_GRUPO.h"
#include "shell/UPrincipal.h"

void registerApplicationScreens()
{
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetor"), [] { return new TFrmCadSetor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmRelGeral"), [] { return new TFrmRelGeral; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmRelGeral_GRUPO"),
                                  [] { return new TFrmRelGeral_GRUPO; });
}
