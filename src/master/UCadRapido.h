#pragma once

#include "data/CadastroRapido.h"

#include <QDialog>
#include <memory>
#include <optional>

class ClientDataSet;
class Db;
class DbLineEdit;
class QPushButton;

// A quick-add dialog: one new activity, supplier, resource or beneficiary typed without
// leaving a movement screen. The kinds differ only in their row of one table (captions,
// fields and their limits, frames, presets); the code is drawn when the dialog opens and
// the row is written on "OK" only.
class TFrmCadRapido : public QDialog
{
    Q_OBJECT
public:
    ~TFrmCadRapido() override;

    CadastroRapido::Tipo tipo() const { return m_tipo; }
    // The list the new row is appended to (it holds only that row).
    ClientDataSet *dataSet() const { return m_ds.get(); }
    // The activity's group choice; null for the other kinds.
    ClientDataSet *grupos() const { return m_grupos.get(); }
    DbLineEdit *editNome() const { return m_nome; }
    QPushButton *botaoOk() const { return m_ok; }
    QPushButton *botaoCancel() const { return m_cancel; }
    // The code of the row written, once "OK" wrote it.
    std::optional<qint64> gravado() const { return m_gravado; }

    void OkClick();
    void CancelClick() { reject(); }

    // The dialog of a kind, ready to show.
    static TFrmCadRapido *cria(CadastroRapido::Tipo tipo, Db *db = nullptr, QWidget *parent = nullptr);
    // Shows it modally and returns when it closes: the new code, or nothing when nothing
    // was added. This is what CadastroRapido::executa runs.
    static std::optional<qint64> executa(CadastroRapido::Tipo tipo, QWidget *parent = nullptr,
                                         Db *db = nullptr);

protected:
    TFrmCadRapido(CadastroRapido::Tipo tipo, Db *db, QWidget *parent);

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void novoRegistro();

    CadastroRapido::Tipo m_tipo;
    Db *m_db;
    std::unique_ptr<ClientDataSet> m_ds;
    std::unique_ptr<ClientDataSet> m_grupos;
    QWidget *m_painel = nullptr;
    DbLineEdit *m_nome = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<qint64> m_gravado;
};
