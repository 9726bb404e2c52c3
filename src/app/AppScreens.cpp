#include "app/AppScreens.h"

#include "access/UCadEmpresa.h"
#include "access/UCadGrupoUsuario.h"
#include "access/UCadSetor.h"
#include "movements/UCadLancamento.h"
#include "access/UCadSetorUsuario.h"
#include "access/UCadUsuario.h"
#include "access/UConfiguraAcesso.h"
#include "master/UCadAtividade.h"
#include "master/UCadAtividadeGastoTot.h"
#include "master/UCadBeneficiario.h"
#include "master/UCadFornecedor.h"
#include "master/UCadGrupoAtiv.h"
#include "master/UCadRecurso.h"
#include "reports/UGrafAtividade.h"
#include "reports/UGrafGrupo.h"
#include "reports/UGrafSecretaria.h"
#include "reports/URelPanoramico.h"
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
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadFornecedor"), [] { return new TFrmCadFornecedor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadRecurso"), [] { return new TFrmCadRecurso; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadAtividade"), [] { return new TFrmCadAtividade; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadGrupoAtiv"), [] { return new TFrmCadGrupoAtiv; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadBeneficiario"), [] { return new TFrmCadBeneficiario; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadAtividadeGastoTot"),
                                  [] { return new TFrmCadAtividadeGastoTot; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafSecretaria"), [] { return new TFrmGrafSecretaria; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafAtividade"), [] { return new TFrmGrafAtividade; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmGrafGrupo"), [] { return new TFrmGrafGrupo; });
    for (TipoPanoramico tipo : TFrmRelPanoramico::tipos())
        TFrmPrincipal::registerScreen(TFrmRelPanoramico::classe(tipo), [tipo] { return new TFrmRelPanoramico(tipo); });
}
