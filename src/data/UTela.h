#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class ClientDataSet;
class Db;
class QKeyEvent;

// What every MDI screen shares: it sees keys before its controls (Enter moves to the next
// control), keeps the keyboard inside itself in every state, hides the master user's
// secretariat chooser while active and shows it on close, asks before closing over
// unsaved changes, and owns the lists it reads (opened by name, closed with it).
class TFrmTela : public QWidget
{
    Q_OBJECT
public:
    ~TFrmTela() override;

    QString screenClass() const { return objectName(); }
    Db *db() const { return m_db; }

    // A list the screen owns: created once by name with its SQL; when porSecretaria, its
    // CODSETOR parameter is bound to the current secretariat each time it opens.
    ClientDataSet *addLista(const QString &name, const QString &sql, bool porSecretaria = true);
    ClientDataSet *lista(const QString &name) const;
    // Opens every owned list not yet open, in the order they were added.
    void abreListas();
    // Closes and opens the list again (after a quick-add, say): new rows appear.
    void reabreLista(const QString &name);

    // True while the screen holds changes the user has not saved.
    virtual bool estaEditando() const { return false; }
    // Drops those changes (the user answered Yes to leaving).
    virtual void cancelaEdicao() {}

    virtual void FormActivate();

    // Moves the focus to the next (or previous) control of this screen, wrapping inside it.
    void moveFoco(bool proximo = true);
    // Puts the focus back inside the screen when nothing usable there holds it.
    void garanteFoco();
    // Disables a part of the screen without letting the focus escape the screen.
    void habilita(QWidget *parte, bool enabled);

protected:
    TFrmTela(const QString &screenClass, const QString &caption, Db *db, QWidget *parent);

    // Screen keys, seen before the focused control; true when handled.
    virtual bool FormKeyDown(QKeyEvent *event);
    // Where the focus goes when nothing inside holds it.
    virtual QWidget *focoPadrao() const { return nullptr; }
    // Runs on close, after the leave question was answered and before the lists close.
    virtual void FormClose() {}
    // When off, Enter is left to the focused control.
    void setEnterMovesFocus(bool on) { m_enterMoves = on; }
    // Enter is left to this control (a grid that opens its cell, say); elsewhere it moves on.
    void deixaEnterPara(QWidget *controle) { m_enterProprio.append(controle); }

    // The wait cursor while a long search or export runs.
    struct CursorEspera
    {
        CursorEspera();
        ~CursorEspera();
        CursorEspera(const CursorEspera &) = delete;
        CursorEspera &operator=(const CursorEspera &) = delete;
    };

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isActiveScreen() const;
    bool focoUtil(const QWidget *w) const;

    struct Lista
    {
        QString name;
        std::unique_ptr<ClientDataSet> ds;
        bool porSecretaria = true;
    };
    Db *m_db;
    std::vector<Lista> m_listas;
    bool m_enterMoves = true;
    QList<QWidget *> m_enterProprio;
};
