#include "app/AppScreens.h"

#include "access/UCadEmpresa.h"
#include "access/UCadGrupoUsuario.h"
#include "access/UCadSetor.h"
#include "movements/UCadLancamento.h"
#include "access/UCadSetorUsuario.h"
#include "access/UCadUsuario.h"
#include "access/UConfiguraAcesso.h"
#include "shell/UPrincipal.h"

void registerApplicationScreens()
{
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetor"), [] { return new TFrmCadSetor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadLancamento"), [] { return new TFrmCadLancamento; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadGrupoUsuario"), [] { return new TFrmCadGrupoUsuario; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetorUsuario"), [] { return new TFrmCadSetorUsuario; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadUsuario"), [] { return new TFrmCadUsuario; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmConfiguraAcesso"), [] { return new TFrmConfiguraAcesso; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadEmpresa"), [] { return new TFrmCadEmpresa; });
}
