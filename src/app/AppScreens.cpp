#include "app/AppScreens.h"

#include "access/UCadSetor.h"
#include "master/UCadAtividade.h"
#include "master/UCadAtividadeGastoTot.h"
#include "master/UCadBeneficiario.h"
#include "master/UCadFornecedor.h"
#include "master/UCadGrupoAtiv.h"
#include "master/UCadRecurso.h"
#include "shell/UPrincipal.h"

void registerApplicationScreens()
{
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetor"), [] { return new TFrmCadSetor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadFornecedor"), [] { return new TFrmCadFornecedor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadRecurso"), [] { return new TFrmCadRecurso; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadAtividade"), [] { return new TFrmCadAtividade; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadGrupoAtiv"), [] { return new TFrmCadGrupoAtiv; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadBeneficiario"), [] { return new TFrmCadBeneficiario; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadAtividadeGastoTot"),
                                  [] { return new TFrmCadAtividadeGastoTot; });
}
