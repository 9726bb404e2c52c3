/*
 * Maps each screen class name to a factory that builds a new screen, so the main window can open a
 * screen from the name its menu holds. Every factory calls the constructor with no arguments, so
 * each screen gets its constructor's default database and parent. It also plugs the master data's
 * quick-add dialogs into CadastroRapido, so the movement screens can open them. Last, it registers
 * the panoramic report once per type, each under its own key.
 */
#include "app/AppScreens.h"

#include "access/UCadEmpresa.h"
#include "access/UCadGrupoUsuario.h"
#include "access/UCadSetor.h"
#include "access/UCadSetorUsuario.h"
#include "access/UCadUsuario.h"
#include "access/UConfiguraAcesso.h"
#include "data/CadastroRapido.h"
#include "master/UCadAtividade.h"
#include "master/UCadAtividadeGastoTot.h"
#include "master/UCadBeneficiario.h"
#include "master/UCadFornecedor.h"
#include "master/UCadFornecedorTroca.h"
#include "master/UCadGrupoAtiv.h"
#include "master/UCadRapido.h"
#include "master/UCadRecurso.h"
#include "movements/UCadLancamento.h"
#include "movements/UCadLancamentoCred.h"
#include "movements/UCadLancamento_autoriza.h"
#include "reports/UGrafAtividade.h"
#include "reports/UGrafGrupo.h"
#include "reports/UGrafSecretaria.h"
#include "reports/URelFornecedorSaldo.h"
#include "reports/URelGeral.h"
#include "reports/URelGeral_GRUPO.h"
#include "reports/URelPanoramico.h"
#include "shell/UPrincipal.h"

void registerApplicationScreens()
{
    // Each key is the class name spelled out as a string. A renamed class needs its string changed
    // here too, or the menu's name stops matching.
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadSetor"), [] { return new TFrmCadSetor; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadLancamento"), [] { return new TFrmCadLancamento; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadLancamento_autoriza"),
                                  [] { return new TFrmCadLancamento_autoriza; });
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
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmRelGeral"), [] { return new TFrmRelGeral; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmRelGeral_GRUPO"),
                                  [] { return new TFrmRelGeral_GRUPO; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadLancamentoCred"), [] { return new TFrmCadLancamentoCred; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmRelFornecedorSaldo"), [] { return new TFrmRelFornecedorSaldo; });
    TFrmPrincipal::registerScreen(QStringLiteral("TFrmCadFornecedorTroca"), [] { return new TFrmCadFornecedorTroca; });
    // The movement screens' quick-add buttons open the master data's dialogs.
    CadastroRapido::setRunner([](CadastroRapido::Tipo tipo, QWidget *parent) { TFrmCadRapido::executa(tipo, parent); });
    // The panoramic report is one class with several types. Each type gets its own key from
    // classe(tipo). The lambda captures tipo by value, so each factory builds its own type and not
    // the loop's last one.
    for (TipoPanoramico tipo : TFrmRelPanoramico::tipos())
        TFrmPrincipal::registerScreen(TFrmRelPanoramico::classe(tipo), [tipo] { return new TFrmRelPanoramico(tipo); });
}
