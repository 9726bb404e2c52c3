#pragma once

#include "data/UTela.h"

#include <QString>
#include <QVector>

class DbLookupCombo;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// Which main-menu items each user group sees: the whole menu as a check list for the
// chosen group, written back to CONFIGACESSO.
class TFrmConfiguraAcesso : public TFrmTela
{
    Q_OBJECT
public:
    explicit TFrmConfiguraAcesso(Db *db = nullptr, QWidget *parent = nullptr);

    // One menu item as the walk meets it.
    struct ItemMenu
    {
        QString nome;
        int nivel;
    };
    // The main menu in walk order, separators left out.
    static QVector<ItemMenu> itensDoMenu();
    // The check list's line for an item: its name indented by its level.
    static QString linha(const ItemMenu &item);

    void FormActivate() override;
    void wwDBLookupComboDlg1CloseUp(bool escolhido);
    void B_OkClick();
    void B_CancelaClick() { close(); }

    QListWidget *CheckListBox1() const { return m_lista; }
    DbLookupCombo *wwDBLookupComboDlg1() const { return m_grupo; }
    QLabel *L_Grupo() const { return m_lGrupo; }
    QPushButton *B_Ok() const { return m_ok; }
    QPushButton *B_Cancela() const { return m_cancela; }

protected:
    QWidget *focoPadrao() const override;

private:
    void preencheLista();
    // True when the list holds one line per item of the menu, in the walk's order.
    bool listaConfere(const QVector<ItemMenu> &itens) const;

    QListWidget *m_lista = nullptr;
    DbLookupCombo *m_grupo = nullptr;
    QLabel *m_lGrupo = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancela = nullptr;
};
