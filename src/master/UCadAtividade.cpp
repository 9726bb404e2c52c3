/*
 * Builds the activity maintenance screen and its spending-limit variant from one configuration
 * over the current secretariat's ATIVIDADE rows. Each row's group is shown through a lookup on the
 * group list. The constructor adds that list, the lookup field, the controls and the grid menu,
 * and calls FormCreate last. Marking only posts S/N in memory. DefinirGrupoClick then gives the
 * chosen group to the marked rows in a single apply, which also writes the pending marks.
 */
#include "master/UCadAtividade.h"

#include "data/MenuContexto.h"
#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbLookupCombo.h"
#include "platform/DbWidgets.h"

namespace {

// The same layout feeds both the lookup combo and the DefinirGrupoClick dialog, so both list
// groups alike.
const QStringList kColunasGrupo = {QStringLiteral("NOME\t60\tGRUPO\tF")};

CadastroConfig atividadeConfig(bool limite)
{
    CadastroConfig c;
    c.screenClass = limite ? QStringLiteral("TFrmCadAtividadeGastoTot") : QStringLiteral("TFrmCadAtividade");
    c.caption = limite ? QStringLiteral("Manutenção de Gastos por Atividade ")
                       : QStringLiteral("Manutenção de Atividades");
    c.dataSetName = QStringLiteral("Tb_Atividade");
    c.sql = QStringLiteral("SELECT *\r\nFROM ATIVIDADE\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME");
    c.updateTable = QStringLiteral("ATIVIDADE");
    c.codeField = QStringLiteral("CDATIVIDADE");
    c.maxSql = QStringLiteral("select max(CDAtividade) as MAXID from Atividade");
    c.bySecretariat = true;
    // Only the name title ends with '*', so title-click search accepts only that column. Grupo is
    // the lookup field added in the constructor.
    c.gridColumns = {QStringLiteral("MARCAR\t1\tMARCAR\tF"), QStringLiteral("NOME\t60\tATIVIDADE *\tF"),
                     QStringLiteral("Grupo\t40\tGRUPO\tF")};
    c.colunasCheckBox = {QStringLiteral("MARCAR")};
    c.requiredText = QStringLiteral("(Atividade)");
    // Setting limits one after another: Enter only walks the list, the navigator moves.
    c.enterNaGradeAltera = !limite;
    c.movimentoNavegador = limite;
    return c;
}

} // namespace

TFrmCadAtividade::TFrmCadAtividade(Db *db, QWidget *parent)
    : TFrmCadAtividade(Variante::Atividade, db, parent)
{
}

TFrmCadAtividade::TFrmCadAtividade(Variante variante, Db *db, QWidget *parent)
    : TFrmCadastro(atividadeConfig(variante == Variante::Limite), db, parent)
{
    const bool limite = variante == Variante::Limite;
    // It is added with the default porSecretaria, so the groups come from the activities' own
    // secretariat.
    ClientDataSet *grupo = addLista(
        QStringLiteral("Tb_GrupoAtiv"),
        QStringLiteral("SELECT *\r\nFROM GRUPOATIV\r\n\r\nWHERE CDSETOR = :CODSETOR\r\n\r\nORDER BY NOME"));
    dataSet()->addLookupField(QStringLiteral("Grupo"), QStringLiteral("CDGRUPO"), grupo,
                              QStringLiteral("CDGRUPO"), QStringLiteral("NOME"), FieldType::String, 40);

    setNameEdit(addCampo<DbEdit>(QStringLiteral("NOME DA ATIVIDADE"), QStringLiteral("NOME"), nullptr,
                                 QStringLiteral("edit_Nome")));
    addCampo<DbText>(QStringLiteral("CÓDIGO"), QStringLiteral("CDATIVIDADE"));
    auto *lkp = addCampo<DbLookupCombo>(QStringLiteral("GRUPO DA ATIVIDADE"), QStringLiteral("CDGRUPO"),
                                        nullptr, QStringLiteral("Lkp_grupo"));
    lkp->setLookup(grupo, QStringLiteral("CDGRUPO"), kColunasGrupo, QStringLiteral("NOME"));
    lkp->setDialogCaption(tituloEscolhaGrupo());
    lkp->setAllowClear(false);
    lkp->setMinimumWidth(lkp->fontMetrics().averageCharWidth() * 42);
    // The limit variant edits GASTOTOT. The plain screen shows it as read-only text, and only when
    // a Shell exists and reports the limit in use.
    if (limite)
        addCampo<DbMoneyEdit>(QStringLiteral("GASTO MAX. MENSAL"), QStringLiteral("GASTOTOT"));
    else if (Shell::instance() && Shell::instance()->usaLimiteAtividade())
        addCampo<DbText>(QStringLiteral("LIMITE DE GASTO "), QStringLiteral("GASTOTOT"));

    MenuContexto *menu = menuGrid();
    // Menu items need a non-empty list outside editing; marking and unmarking also depend on the
    // current row's mark.
    const auto temLinha = [this] { return !dataSet()->isEmpty() && !estaEditando(); };
    menu->addItem(QStringLiteral("MarcarAtividade"), QStringLiteral("Marcar Atividade"),
                  [this, temLinha] { return temLinha() && !marcada(); }, [this] { MarcarClick(); });
    menu->addItem(QStringLiteral("DesmarcarAtividade"), QStringLiteral("Desmarcar Atividade"),
                  [this, temLinha] { return temLinha() && marcada(); }, [this] { DesmarcarClick(); });
    menu->addSeparator();
    menu->addItem(QStringLiteral("DefinirGrupo"), QStringLiteral("Definir Grupo p/ Atividades Marcadas"),
                  temLinha, [this] { DefinirGrupoClick(); });

    FormCreate();
}

ClientDataSet *TFrmCadAtividade::grupos() const { return lista(QStringLiteral("Tb_GrupoAtiv")); }

bool TFrmCadAtividade::marcada() const
{
    // False on an empty list, before MARCAR is read.
    return !dataSet()->isEmpty() && dataSet()->fieldByName(QStringLiteral("MARCAR"))->asBool();
}

void TFrmCadAtividade::novoRegistro()
{
    // Every new activity, in either variant, starts with GASTOTOT at 100000000 cents.
    dataSet()->setValue(QStringLiteral("GASTOTOT"), QVariant::fromValue(Money::fromCents(100000000)));
}

// Marks stay in the copy; the screen's next write takes them along.
void TFrmCadAtividade::MarcarClick()
{
    // The result is ignored; on an empty list nothing changes.
    Biblioteca::marcaFlagPendente(*dataSet(), QStringLiteral("MARCAR"), QStringLiteral("S"));
}

void TFrmCadAtividade::DesmarcarClick()
{
    Biblioteca::marcaFlagPendente(*dataSet(), QStringLiteral("MARCAR"), QStringLiteral("N"));
}

void TFrmCadAtividade::DefinirGrupoClick()
{
    const auto codigo = DbLookupDialog::pick(this, grupos(), QStringLiteral("CDGRUPO"), QStringLiteral("NOME"),
                                             parseGridColumns(kColunasGrupo), tituloEscolhaGrupo(), {}, {});
    // A cancelled dialog or a null code leaves every row and mark untouched.
    if (!codigo || codigo->isNull() || !codigo->isValid())
        return;
    // This one apply also writes the marks left pending by MarcarClick and DesmarcarClick, and a
    // refusal cancels those as well.
    Biblioteca::aplicaAosMarcados(*dataSet(), QStringLiteral("MARCAR"), [&](ClientDataSet &ds) {
        ds.setValue(QStringLiteral("CDGRUPO"), *codigo);
    });
}
