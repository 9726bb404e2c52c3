#pragma once

#include "data/Navegador.h"
#include "data/UTela.h"

#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class ClientDataSet;
class DbGrid;
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class MenuContexto;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TPainelConsulta;

// What one maintenance or movement screen is made of; the controller does the rest.
struct CadastroConfig
{
    QString screenClass;   // window class, also the key of its remembered search column
    QString caption;       // window caption
    QString dataSetName;   // "Tb_Setor"
    QString sql;           // the screen's query (":CODSETOR" for secretariat tables)
    QString updateTable;   // table written by the apply step
    QString codeField;     // code column of new rows
    QString maxSql;        // Qry_MAX: "select max(CDSETOR) as MAXID from SETOR" (highest + 1)
    QString codeProcedure; // or a code procedure ("INCREMENTA_CD_LANCAMENTO")
    bool bySecretariat = false; // rows belong to the session's secretariat
    QStringList gridColumns;    // "NOME\t60\tSECRETARIA *\tF"
    QString requiredText;       // text of the required-field message, e.g. "(Setor)"
    // Tab captions and the clickable texts above the tabs.
    QString tabConsulta = QStringLiteral("Consulta   ");
    QString tabCadastro = QStringLiteral("Cadastro   ");
    QString txtConsulta = QStringLiteral("Consulta");
    QString txtCadastro = QStringLiteral("Cadastro");
    QStringList navegador = TNavegador::todos(); // navigator buttons
    bool consultaBotoes = true; // "&Inserir" and "&Sair" right of the filter caption
    bool abreNoCadastro = false; // the screen opens on its Cadastro tab
    QString painelDadosTitulo;   // the edit panel as a titled frame ("Lançamentos")
    // Grid titles search and sort (Ctrl+F too); off for a plain grid.
    bool pesquisa = true;
    // Question asked before a delete.
    QString perguntaDeletar = QStringLiteral("Deseja realmente deletar o registro ???");
    // A dataset the screen edits without owning it (one of the main window's records): the
    // screen neither sets its query nor closes it, and opens it only when it is closed.
    ClientDataSet *dataSetExterno = nullptr;
    QStringList colunasCheckBox; // grid columns of S/N flags drawn as check boxes
    bool enterNaGradeAltera = false; // Enter on the grid edits the row, like a double click
    bool movimentoNavegador = false; // move buttons enabled by the position, one row or none off
    qint64 maiorCodigo = 0; // highest code allowed; 0: 32767 for a SMALLINT code, else none
    bool rotulosAcima = false; // each field's label above it instead of at its left
};

// The record-maintenance screen: a Consulta tab with the searchable grid and a Cadastro
// tab with the current row's fields and the navigator, keys F4-F8, the same questions and
// messages on every screen. Screens configure it, add their fields and override the steps
// where they differ (code, new row, checks, write, what follows an action).
class TFrmCadastro : public TFrmTela
{
    Q_OBJECT
public:
    enum Aba { Consulta = 0, Cadastro = 1 };
    ~TFrmCadastro() override;

    ClientDataSet *dataSet() const { return m_ds; }
    DbGrid *grid() const;
    TPainelConsulta *consulta() const { return m_consulta; }
    QTabWidget *pageControl() const { return m_pages; }
    QWidget *painelDados() const { return m_painelDados; }
    QLabel *painelConsulta() const;
    TNavegador *navegador() const { return m_nav; }
    // Navigator buttons, the Consulta panel's "Adicionar"/"Abandonar" and added ones.
    QPushButton *button(const QString &name) const;
    const CadastroConfig &config() const { return m_config; }
    MenuContexto *menuGrid();

    // The remembered search column of a screen class; lasts for the whole run.
    static QString &campoBusca(const QString &screenClass);

    bool estaEditando() const override;
    void cancelaEdicao() override;

    // Handlers, public so that tests and menus can drive them.
    void AdicionarClick();
    void AlterarClick();
    void DeletarClick();
    void GravarClick();
    void CancelarClick();
    void SairClick() { close(); }
    void AbandonarClick() { close(); }
    void PrimeiroClick() { m_nav->mover(*m_ds, QStringLiteral("Primeiro")); }
    void AnteriorClick() { m_nav->mover(*m_ds, QStringLiteral("Anterior")); }
    void ProximoClick() { m_nav->mover(*m_ds, QStringLiteral("Proximo")); }
    void UltimoClick() { m_nav->mover(*m_ds, QStringLiteral("Ultimo")); }
    void GridDblClick();
    void GridTitleButtonClick(const QString &field);
    // Asks to leave the Cadastro tab while editing; true when the change may happen.
    bool PageControlChanging(int newIndex);
    void txtConsultaClick();
    void txtCadastroClick();
    // Shows the tab through the same question as the tab texts.
    void vaiParaAba(int index);

protected:
    TFrmCadastro(CadastroConfig config, Db *db, QWidget *parent);
    // Opens the owned lists and the dataset and shows the first tab; screens call it at
    // the end of their constructor, after adding their fields.
    void FormCreate();

    // Cadastro tab building: a labelled field in the edit panel (or in a frame of it).
    void addField(const QString &label, QWidget *editor, QGroupBox *frame = nullptr);
    // A data-aware editor (DbEdit, DbIntEdit, DbMoneyEdit, DbDateEdit, DbText,
    // DbLookupCombo, DbCheckBox) bound to a column of the screen's dataset and added as a
    // labelled field; named "edit_" + the column unless a name is given. Fields take the
    // Tab order in which they are added.
    template <class W>
    W *addCampo(const QString &label, const QString &fieldName, QGroupBox *frame = nullptr,
                const QString &name = {})
    {
        auto *w = new W(frame ? static_cast<QWidget *>(frame) : painelDados());
        w->setObjectName(name.isEmpty() ? QStringLiteral("edit_") + fieldName : name);
        w->bind(dataSet(), fieldName);
        addField(label, w, frame);
        return w;
    }
    QGroupBox *addFrame(const QString &title);
    // Anything else, below the edit panel and above the navigator.
    QVBoxLayout *cadastroLayout() const { return m_cadastroLayout; }
    // The field tested on save and focused when editing starts (edit_Nome).
    void setNameEdit(DbLineEdit *edit) { m_editNome = edit; }
    DbLineEdit *editNome() const { return m_editNome; }
    // Required controls, tested in order on save (the name edit when none is added);
    // a failure shows the required-field message and focuses the failing control, or
    // the one given by setRequiredFocus.
    void addRequired(QWidget *control) { m_required.push_back(control); }
    void setRequiredFocus(QWidget *w) { m_requiredFocus = w; }
    // The control that takes the focus when editing starts (the name edit by default).
    void setCampoFoco(QWidget *w) { m_campoFoco = w; }
    QWidget *campoFoco() const;
    QPushButton *addNavButton(const QString &name, const QString &caption, const QString &hint);
    // A tab of the screen's own after Cadastro, with its clickable text above the tabs;
    // leaving Cadastro for it asks the same question while editing. Returns its index.
    int addAba(const QString &name, const QString &caption, QWidget *page);
    // The Consulta tab's own controls: a labelled start date left of the filter caption,
    // buttons right of it, a total under the list ("TOTAL ....." and its bold label).
    DbDateEdit *addConsultaData(const QString &label, const QString &name, const QDate &date);
    QPushButton *addConsultaBotao(const QString &name, const QString &caption);
    QLabel *addConsultaTotal(const QString &caption, const QString &name);
    // A picker on the edit panel bound to a code field, choosing from an owned list by its
    // NOME in a selection dialog; no key clears it, and leaving it with its text erased
    // empties the code (valueChanged then reports the null value).
    DbLookupCombo *addPicker(const QString &name, const QString &field, const QString &lista,
                             const QString &caption, const QStringList &columns);
    // A picker with its quick-add button beside it ("A", "F", "R", "B"): the button, or
    // Insert in the picker, opens the quick-add dialog of that kind (CadastroRapido::Tipo)
    // and reopens the owned list. Returns the row to add with addField.
    QWidget *comCadastroRapido(QWidget *picker, const QString &caption, int tipo,
                               const QString &lista);
    void showTab(int index);

    // The steps screens may change.
    // The code of a new row: Qry_MAX + 1 over the whole table, or the code procedure.
    virtual QVariant novoCodigo();
    // Presets of a new row, after its code and secretariat.
    virtual void novoRegistro() {}
    // Extra checks before the row is posted; false keeps it in edit.
    virtual bool podeGravar() { return true; }
    // Extra checks before the delete question; false deletes nothing.
    virtual bool podeDeletar() { return true; }
    // Drops the pending change of Cancelar (the row's edit or insert by default).
    virtual void cancela();
    // Posts and writes; false when the database refused (the screen then stays or goes
    // back to browsing as estaEditando() says).
    virtual bool grava();
    // After insert, edit, delete, save and cancel (running totals are cleared here).
    virtual void aposAcao() {}
    // A tab was shown.
    virtual void abaMostrada(int) {}
    // Whether a control holds a value for the required test.
    static bool preenchido(const QWidget *control);

    bool FormKeyDown(QKeyEvent *event) override;
    QWidget *focoPadrao() const override;

private:
    void buildUi();
    void estadoEditando();
    void estadoNavegando();
    void dataSetAfterScroll();
    void voltaPara(const QVariant &key);

    CadastroConfig m_config;
    std::unique_ptr<ClientDataSet> m_proprio;
    ClientDataSet *m_ds = nullptr;
    QPointer<ClientDataSet> m_externo;
    TPainelConsulta *m_consulta = nullptr;
    QTabWidget *m_pages = nullptr;
    QPushButton *m_txtConsulta = nullptr;
    QPushButton *m_txtCadastro = nullptr;
    std::vector<QPushButton *> m_txtAbas; // the clickable texts of every tab, in order
    QHBoxLayout *m_tabTexts = nullptr;
    QWidget *m_painelDados = nullptr;
    QFormLayout *m_form = nullptr;
    QVBoxLayout *m_cadastroLayout = nullptr;
    TNavegador *m_nav = nullptr;
    MenuContexto *m_menuGrid = nullptr;
    DbLineEdit *m_editNome = nullptr;
    QWidget *m_campoFoco = nullptr;
    QWidget *m_requiredFocus = nullptr;
    std::vector<QWidget *> m_required;
    QHash<QString, QPushButton *> m_extraButtons;
    QHash<QWidget *, std::function<void()>> m_cadastroRapido;
    QVariant m_chaveAntesInserir;
    bool m_created = false;
};
