/*
 * Builds the navigator's buttons from one fixed table and keeps them by name, so screens can wire
 * and toggle them. The buttons keep the table's order whatever order the caller's list uses.
 * setEditando flips two groups of buttons between the editing and browsing states. mover either
 * moves the dataset itself and sets the four move buttons from the row position, or hands the move
 * to the shared library routine. Buttons a screen left out are absent, and every toggle skips
 * them.
 */
#include "data/Navegador.h"

#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

struct ButtonDef
{
    const char *name;
    const char *caption;
    const char *hint;
    bool enabledAtStart;
};

const ButtonDef kNavigator[] = {
    {"Inserir", "Inserir", "Pemite inserir um novo registro", true},
    {"Alterar", "Alterar", "Pemite alterar o registro selecionado no momento", true},
    {"Deletar", "Deletar", "Apaga o registro atual", true},
    {"Gravar", "Gravar", "Grava as alterações feitas neste banco de dados", false},
    {"Cancelar", "Cancelar", "Cancela as alterações feitas neste registro", false},
    {"Primeiro", "Primeiro", "Vai para o primeiro registro do banco de dados", false},
    {"Anterior", "Anterior", "Vai para registro anterior do banco de dados", false},
    {"Proximo", "Próximo", "Vai para o próximo registro do banco de dados", false},
    {"Ultimo", "Último", "Vai para o último registro do banco de dados", false},
    {"Sair", "Sair", "Fecha esta janela de cadastro", true},
};

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // The keys do the work; a button taking the focus would end up holding it disabled.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

QStringList TNavegador::todos()
{
    QStringList names;
    for (const ButtonDef &d : kNavigator)
        names << QString::fromLatin1(d.name);
    return names;
}

TNavegador::TNavegador(const QStringList &botoes, QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("wwDBNavigator1"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (const ButtonDef &d : kNavigator) {
        const QString name = QString::fromLatin1(d.name);
        // Names in botoes that match no row are ignored, and a name listed twice still gives one
        // button.
        if (!botoes.contains(name))
            continue;
        QPushButton *b = makeButton(this, name, QString::fromUtf8(d.caption), QString::fromUtf8(d.hint));
        b->setEnabled(d.enabledAtStart);
        m_layout->addWidget(b);
        m_buttons.insert(name, b);
    }
}

QPushButton *TNavegador::addButton(const QString &name, const QString &caption, const QString &hint)
{
    QPushButton *b = makeButton(this, name, caption, hint);
    // A custom button goes just before Sair, and insertWidget with -1 appends when there is no
    // Sair. Each later custom button also lands just before Sair, so custom buttons keep the order
    // they were added in.
    const int sair = m_buttons.contains(QStringLiteral("Sair"))
                         ? m_layout->indexOf(m_buttons.value(QStringLiteral("Sair")))
                         : -1;
    m_layout->insertWidget(sair, b);
    m_buttons.insert(name, b);
    return b;
}

void TNavegador::setEditando(bool editando)
{
    // Sair and any custom buttons keep their state in both modes.
    for (const char *n : {"Inserir", "Alterar", "Deletar", "Primeiro", "Anterior", "Proximo", "Ultimo"})
        if (QPushButton *b = button(QString::fromLatin1(n)))
            b->setEnabled(!editando);
    for (const char *n : {"Gravar", "Cancelar"})
        if (QPushButton *b = button(QString::fromLatin1(n)))
            b->setEnabled(editando);
}

void TNavegador::mover(ClientDataSet &ds, const QString &acao)
{
    // Any other acao, such as "Scroll", moves nothing and only refreshes which buttons are
    // enabled.
    if (m_proprio) {
        if (acao == QLatin1String("Primeiro"))
            ds.first();
        else if (acao == QLatin1String("Anterior"))
            ds.prior();
        else if (acao == QLatin1String("Proximo"))
            ds.next();
        else if (acao == QLatin1String("Ultimo"))
            ds.last();
        // The checks treat recNo as zero-based. With n = 3, row 0 turns off Primeiro and Anterior,
        // row 2 turns off Proximo and Ultimo, and row 1 leaves all four on. With n of 0 or 1, or a
        // closed dataset, all four are off.
        const int n = ds.isOpen() ? ds.recordCount() : 0;
        const bool voltar = n > 1 && ds.recNo() > 0;
        const bool avancar = n > 1 && ds.recNo() < n - 1;
        for (const char *b : {"Primeiro", "Anterior"})
            if (QPushButton *p = button(QString::fromLatin1(b)))
                p->setEnabled(voltar);
        for (const char *b : {"Proximo", "Ultimo"})
            if (QPushButton *p = button(QString::fromLatin1(b)))
                p->setEnabled(avancar);
        return;
    }
    // Buttons the navigator lacks are passed as null pointers. In this argument order, Ultimo
    // comes last, after ds and acao.
    Biblioteca::botoesNavegacao(button(QStringLiteral("Primeiro")), button(QStringLiteral("Anterior")),
                                button(QStringLiteral("Proximo")), ds, acao,
                                button(QStringLiteral("Ultimo")));
}
