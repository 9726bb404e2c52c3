#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class ClientDataSet;
class QHBoxLayout;
class QPushButton;

// The ten-button navigator of the maintenance and movement screens ("Inserir" ... "Sair"),
// with its two states; a screen may leave buttons out and add its own ("Imprimir").
class TNavegador : public QWidget
{
    Q_OBJECT
public:
    // The standard buttons by name, in their order; all ten by default.
    static QStringList todos();
    explicit TNavegador(const QStringList &botoes = todos(), QWidget *parent = nullptr);

    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    // Adds a button of the screen's own before "Sair" (or at the end).
    QPushButton *addButton(const QString &name, const QString &caption, const QString &hint);

    // Editing: Inserir, Alterar, Deletar and the move buttons off, Gravar and Cancelar on;
    // browsing the reverse.
    void setEditando(bool editando);
    // Moves and enables the move buttons ("Primeiro", "Anterior", "Proximo", "Ultimo",
    // "Scroll") through the shared routine.
    void mover(ClientDataSet &ds, const QString &acao);
    // The navigator's own moves instead: each button moves, and the four are enabled by
    // the position in the list (none with one row or none).
    void setMovimentoProprio(bool on) { m_proprio = on; }
    bool movimentoProprio() const { return m_proprio; }

private:
    QHBoxLayout *m_layout;
    QHash<QString, QPushButton *> m_buttons;
    bool m_proprio = false;
};
