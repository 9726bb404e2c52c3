/*
 * Builds the screen that sets which menu items are visible for one user group. Choosing a group in
 * the lookup combo moves the group list to it, reads that group's CONFIGACESSO rows again, and
 * fills a check list with one indented line per menu item. Gravar first checks that the list still
 * matches the current menu line by line. It then writes each changed mark as an edit or a new row
 * and applies them all in one call. Activating the form reads the groups again and empties the
 * list, so a group must be chosen again before saving.
 */
#include "access/UConfiguraAcesso.h"

#include "data/Shell.h"
#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbLookupCombo.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kGrupo = "TB_Grupo";
const char *const kAcesso = "TB_Acesso";

} // namespace

TFrmConfiguraAcesso::TFrmConfiguraAcesso(Db *db, QWidget *parent)
    : TFrmTela(QStringLiteral("TFrmConfiguraAcesso"),
               QStringLiteral("Configuração do Acesso aos Itens de Menu"), db, parent)
{
    ClientDataSet *grupos = addLista(QString::fromLatin1(kGrupo), QStringLiteral("SELECT * FROM GRUPO"),
                                     false);
    // Labels are set on afterOpen because the fields exist only once the dataset is open, and this
    // repeats on each reopen.
    connect(grupos, &ClientDataSet::afterOpen, this, [grupos] {
        if (Field *f = grupos->findField(QStringLiteral("DESCRICAO")))
            f->setDisplayLabel(QStringLiteral("DESCRIÇÃO"));
        if (Field *f = grupos->findField(QStringLiteral("CDGRUPO")))
            f->setDisplayLabel(QStringLiteral("CÓDIGO"));
    });
    ClientDataSet *acesso = addLista(
        QString::fromLatin1(kAcesso),
        QStringLiteral("SELECT * FROM CONFIGACESSO WHERE CDGRUPO = :CDGRUPO"), false);
    acesso->setUpdateTable(QStringLiteral("CONFIGACESSO"));
    // The access rows follow the group dataset's cursor through CDGRUPO.
    acesso->setMaster(grupos, {QStringLiteral("CDGRUPO")}, {QStringLiteral("CDGRUPO")});
    // CDGRUPO and MENU are marked required after each open.
    connect(acesso, &ClientDataSet::afterOpen, this, [acesso] {
        for (const char *name : {"CDGRUPO", "MENU"})
            if (Field *f = acesso->findField(QString::fromLatin1(name)))
                f->setRequired(true);
    });

    auto *caixa = new QGroupBox(QStringLiteral(" Configuração dos Items de Menu "), this);
    caixa->setObjectName(QStringLiteral("GroupBox1"));
    auto *cl = new QVBoxLayout(caixa);
    m_lista = new QListWidget(caixa);
    m_lista->setObjectName(QStringLiteral("CheckListBox1"));
    // A placeholder with no stored menu name; B_Ok stays disabled until a group is chosen.
    m_lista->addItem(QStringLiteral("Nenhum Grupo Selecionado"));
    cl->addWidget(m_lista);

    m_lGrupo = new QLabel(QStringLiteral("Selecione um Grupo de Usuários"), this);
    m_lGrupo->setObjectName(QStringLiteral("L_Grupo"));
    m_grupo = new DbLookupCombo(this);
    m_grupo->setObjectName(QStringLiteral("wwDBLookupComboDlg1"));
    m_grupo->setLookup(grupos, QStringLiteral("CDGRUPO"),
                       QVector<GridColumn>{{QStringLiteral("DESCRICAO"), 50, QStringLiteral("DESCRIÇÃO")},
                                           {QStringLiteral("CDGRUPO"), 10, QStringLiteral("CÓDIGO")}},
                       QStringLiteral("DESCRICAO"));
    m_grupo->setDialogCaption(QStringLiteral("Selecionar Grupo de Usuarios"));
    m_grupo->setToolTip(QStringLiteral("Selecionar Grupo de Usuarios"));
    m_grupo->setAllowClear(false);
    m_grupo->setMinimumWidth(m_grupo->fontMetrics().averageCharWidth() * 40);
    connect(m_grupo, &DbLookupCombo::closeUp, this, &TFrmConfiguraAcesso::wwDBLookupComboDlg1CloseUp);
    m_ok = new QPushButton(QStringLiteral("&Gravar"), this);
    m_ok->setObjectName(QStringLiteral("B_Ok"));
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &TFrmConfiguraAcesso::B_OkClick);
    m_cancela = new QPushButton(QStringLiteral("&Sair"), this);
    m_cancela->setObjectName(QStringLiteral("B_Cancela"));
    connect(m_cancela, &QPushButton::clicked, this, &TFrmConfiguraAcesso::B_CancelaClick);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(m_lGrupo);
    rodape->addWidget(m_grupo, 1);
    rodape->addSpacing(12);
    rodape->addWidget(m_ok);
    rodape->addWidget(m_cancela);
    auto *root = new QVBoxLayout(this);
    root->addWidget(caixa, 1);
    root->addLayout(rodape);
    setTabOrder(m_grupo, m_ok);
    setTabOrder(m_ok, m_cancela);
    setTabOrder(m_cancela, m_lista);
    abreListas();
}

QVector<TFrmConfiguraAcesso::ItemMenu> TFrmConfiguraAcesso::itensDoMenu()
{
    QVector<ItemMenu> itens;
    if (Shell *shell = Shell::instance())
        shell->forEachMenuItem([&itens](QAction *a, int nivel) { itens.append({a->objectName(), nivel}); });
    return itens;
}

QString TFrmConfiguraAcesso::linha(const ItemMenu &item)
{
    // Adds five spaces per level past the first: level 1 gives no indent and level 3 gives ten
    // spaces. Level 0 or below is clamped to none.
    return QString(std::max(0, item.nivel - 1) * 5, QLatin1Char(' ')) + item.nome;
}

QWidget *TFrmConfiguraAcesso::focoPadrao() const { return m_grupo; }

void TFrmConfiguraAcesso::FormActivate()
{
    TFrmTela::FormActivate();
    // Read again, so that groups added meanwhile can be chosen.
    if (lista(QString::fromLatin1(kGrupo))->isOpen())
        reabreLista(QString::fromLatin1(kGrupo));
    abreListas();
    // Emptied so that Gravar refuses until a group is chosen again.
    m_lista->clear();
    m_grupo->setFocus(Qt::OtherFocusReason);
}

void TFrmConfiguraAcesso::wwDBLookupComboDlg1CloseUp(bool escolhido)
{
    const QVariant codigo = m_grupo->value();
    // A dismissed dialog or an empty choice leaves the screen as it was.
    if (!escolhido || codigo.isNull() || !codigo.isValid())
        return;
    m_ok->setEnabled(true);
    ClientDataSet *grupos = lista(QString::fromLatin1(kGrupo));
    // Moving the group cursor selects that group's access rows through the master link.
    grupos->locate(QStringLiteral("CDGRUPO"), codigo);
    // The group's rows as they are now, also when the cursor did not move.
    reabreLista(QString::fromLatin1(kAcesso));
    m_lGrupo->setText(QStringLiteral("Grupo Selecionado : ") + codigo.toString());
    preencheLista();
}

void TFrmConfiguraAcesso::preencheLista()
{
    m_lista->clear();
    ClientDataSet *acesso = lista(QString::fromLatin1(kAcesso));
    for (const ItemMenu &item : itensDoMenu()) {
        auto *li = new QListWidgetItem(linha(item), m_lista);
        li->setData(Qt::UserRole, item.nome);
        li->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Looked up by MENU among the group's rows; any value other than "S" leaves the item
        // unchecked.
        const QVariant visivel = acesso->lookup(QStringLiteral("MENU"), item.nome, QStringLiteral("VISIVEL"));
        li->setCheckState(visivel.toString() == QLatin1String("S") ? Qt::Checked : Qt::Unchecked);
    }
    if (m_lista->count() > 0)
        m_lista->setCurrentRow(0);
}

bool TFrmConfiguraAcesso::listaConfere(const QVector<ItemMenu> &itens) const
{
    // Each line must carry the same name and the same indented text as the current menu at the
    // same position, because B_OkClick pairs marks and items by index; an empty menu never passes.
    if (itens.isEmpty() || m_lista->count() != itens.size())
        return false;
    for (int i = 0; i < itens.size(); ++i) {
        const QListWidgetItem *li = m_lista->item(i);
        if (li->data(Qt::UserRole).toString() != itens[i].nome || li->text() != linha(itens[i]))
            return false;
    }
    return true;
}

void TFrmConfiguraAcesso::B_OkClick()
{
    const QVector<ItemMenu> itens = itensDoMenu();
    // The marks are read by position: without the group's lines there is nothing to save.
    if (!listaConfere(itens)) {
        Msg::warning(QStringLiteral("A lista de itens de menu está vazia ou não corresponde ao "
                                    "menu atual.\rSelecione novamente o grupo de usuários antes "
                                    "de gravar."));
        return;
    }
    const QVariant grupo = m_grupo->value();
    ClientDataSet *acesso = lista(QString::fromLatin1(kAcesso));
    if (!acesso->isOpen())
        acesso->open();
    // An empty result means the group has no CONFIGACESSO rows, so nothing is written and the user
    // is sent to the administrator.
    if (acesso->isEmpty()) {
        Msg::error(QStringLiteral("O grupo ") + grupo.toString() +
                   QStringLiteral(" não está cadastrado na tabela de Acesso !!!") + QStringLiteral("\r") +
                   QStringLiteral("Contacte O administrador!"));
        return;
    }
    for (int i = 0; i < itens.size(); ++i) {
        const QString visivel = m_lista->item(i)->checkState() == Qt::Checked ? QStringLiteral("S")
                                                                              : QStringLiteral("N");
        // An existing row whose mark is unchanged is skipped and a changed one is edited; a menu
        // item with no row gets a new row for this group.
        if (acesso->locate(QStringLiteral("MENU"), itens[i].nome)) {
            if (acesso->value(QStringLiteral("VISIVEL")).toString() == visivel)
                continue;
            acesso->edit();
        } else {
            acesso->append();
            acesso->setValue(QStringLiteral("CDGRUPO"), grupo);
            acesso->setValue(QStringLiteral("MENU"), itens[i].nome);
        }
        acesso->setValue(QStringLiteral("VISIVEL"), visivel);
        acesso->post();
    }
    // All edits and appends stay pending until this single call writes them.
    Biblioteca::aplicaAtualizacoes(*acesso);
    Msg::information(QStringLiteral("Suas configurações foram salvas com sucesso !!!"));
}
