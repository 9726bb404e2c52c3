#include "app/AppScreens.h"

#include "access/UCadSetor.h"
#include "movements/UCadLancamento.h"
#include "shell/UPrincipal.h"

void registerApplicationScreens()
{
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetor"), [] { return new TFrmCadSetor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadLancamento"), [] { return new TFrmCadLancamento; });
}
