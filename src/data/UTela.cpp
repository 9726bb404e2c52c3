#include "data/UTela.h"

#include "data/Shell.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

const char *const kPerguntaCancelar =
    "Os dados estão sendo alterados no momento !\rDeseja realmente cancelar as alterações feitas ?";

bool isMaster() { return gUsuarioMaster && Shell::instance(); }

} // namespace

TFrmTela::TFrmTela(const QString &screenClass, const QString &caption, Db *db, QWidget *parent)
    : QWidget(parent), m_db(db ? db : (Shell::instance() ? Shell::instance()->db() : nullptr))
{
    setObjectName(screenClass);
    setWindowTitle(caption);
    // The screen itself holds the keyboard when no control inside can.
    setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(this);
    if (Shell *shell = Shell::instance(); shell && shell->mdiArea())
        connect(shell->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                FormActivate();
        });
}

TFrmTela::~TFrmTela()
{
    qApp->removeEventFilter(this);
}

ClientDataSet *TFrmTela::addLista(const QString &name, const QString &sql, bool porSecretaria)
{
    if (ClientDataSet *existing = lista(name))
        return existing;
    Lista l;
    l.name = name;
    l.porSecretaria = porSecretaria;
    l.ds = std::make_unique<ClientDataSet>();
    l.ds->setObjectName(name);
    l.ds->setDb(m_db);
    l.ds->setCommandText(sql);
    ClientDataSet *ds = l.ds.get();
    m_listas.push_back(std::move(l));
    return ds;
}

ClientDataSet *TFrmTela::lista(const QString &name) const
{
    for (const Lista &l : m_listas)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            return l.ds.get();
    return nullptr;
}

void TFrmTela::abreListas()
{
    for (Lista &l : m_listas) {
        if (l.ds->isOpen())
            continue;
        if (l.porSecretaria)
            l.ds->setParam(QStringLiteral("CODSETOR"), gCodSetor);
        l.ds->open();
    }
}

void TFrmTela::reabreLista(const QString &name)
{
    for (Lista &l : m_listas) {
        if (l.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        l.ds->close();
        if (l.porSecretaria)
            l.ds->setParam(QStringLiteral("CODSETOR"), gCodSetor);
        l.ds->open();
        return;
    }
    throw TarvoError(QStringLiteral("Lista desconhecida: ") + name);
}

bool TFrmTela::isActiveScreen() const
{
    if (!isVisible())
        return false;
    if (Shell *shell = Shell::instance(); shell && shell->mdiArea()) {
        QMdiSubWindow *sub = shell->mdiArea()->activeSubWindow();
        return sub && sub->widget() == this;
    }
    return isActiveWindow();
}

void TFrmTela::FormActivate()
{
    if (isMaster())
        Shell::instance()->hideSecretariatChoice();
    garanteFoco();
    // The window frame hands the keyboard to the screen itself only after activating it;
    // the user starts typing in the screen's first control instead.
    QTimer::singleShot(0, this, &TFrmTela::garanteFoco);
}

bool TFrmTela::focoUtil(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w)) && w->isEnabled() && w->isVisible();
}

void TFrmTela::garanteFoco()
{
    QWidget *focus = QApplication::focusWidget();
    // A modal dialog or another window has the keyboard on purpose.
    if (focus && focus->window() != window())
        return;
    if (!isActiveScreen())
        return;
    // While the window is being activated again (a message box just closed) the focus is not
    // back yet; the control it goes back to (a refused field, say) keeps it.
    if (QWidget *volta = window()->focusWidget(); !focus && volta != this && focoUtil(volta))
        return;
    QWidget *target = focoPadrao();
    const bool targetUtil = focoUtil(target) && (target->focusPolicy() & Qt::TabFocus);
    // The screen itself holds the keyboard only while nothing better can.
    if (focoUtil(focus) && (focus != this || !targetUtil))
        return;
    (targetUtil ? target : this)->setFocus(Qt::OtherFocusReason);
}

void TFrmTela::habilita(QWidget *parte, bool enabled)
{
    QWidget *focus = QApplication::focusWidget();
    if (!enabled && focus && (focus == parte || parte->isAncestorOf(focus))) {
        // Disabling a focused control hands the focus to whatever comes next in the main
        // window; keep it here instead.
        QWidget *target = focoPadrao();
        if (!target || target == parte || parte->isAncestorOf(target) || !focoUtil(target))
            target = this;
        target->setFocus(Qt::OtherFocusReason);
    }
    parte->setEnabled(enabled);
}

void TFrmTela::moveFoco(bool proximo)
{
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            chain.append(w);
    }
    if (chain.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    while (focus && focus->focusProxy())
        focus = focus->focusProxy();
    int i = chain.indexOf(focus);
    if (i < 0)
        i = proximo ? -1 : 0;
    const int n = int(chain.size());
    const int next = ((i + (proximo ? 1 : -1)) % n + n) % n;
    chain[next]->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TFrmTela::FormKeyDown(QKeyEvent *) { return false; }

TFrmTela::CursorEspera::CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TFrmTela::CursorEspera::~CursorEspera() { QApplication::restoreOverrideCursor(); }

void TFrmTela::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!Shell::instance() || !Shell::instance()->mdiArea())
        QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

void TFrmTela::closeEvent(QCloseEvent *event)
{
    if (estaEditando()) {
        if (Msg::show(Msg::Kind::Information, QString::fromUtf8(kPerguntaCancelar),
                      Msg::Yes | Msg::No) != Msg::Yes) {
            event->ignore();
            garanteFoco();
            return;
        }
        cancelaEdicao();
    }
    if (isMaster())
        Shell::instance()->showSecretariatChoice();
    FormClose();
    for (auto it = m_listas.rbegin(); it != m_listas.rend(); ++it)
        it->ds->close();
    event->accept();
}

bool TFrmTela::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w != this && !isAncestorOf(w))
        return false;
    // Only the first delivery counts: a key left unhandled propagates to the parents and
    // would reach this filter once more for each of them.
    if (w != QApplication::focusWidget() && w != this)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    // Alt with a letter that no shortcut took would be typed into the field.
    if ((ke->modifiers() & Qt::AltModifier) && !(ke->modifiers() & Qt::ControlModifier)
        && !ke->text().isEmpty() && ke->text().at(0).isLetterOrNumber())
        return true;
    // Closing from the keyboard, whichever tab or control holds the focus.
    if (ke->modifiers() == Qt::ControlModifier && (ke->key() == Qt::Key_F4 || ke->key() == Qt::Key_W)) {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return true;
    }
    bool handled = FormKeyDown(ke);
    if (!handled && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const int key = ke->key();
        const bool textArea = qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (auto *button = qobject_cast<QPushButton *>(w); enter && button) {
            // Enter on a focused button presses it (Buscar, Consultar) without the mouse.
            button->click();
            handled = true;
        } else if (enter && m_enterMoves && !textArea && !m_enterProprio.contains(w)) {
            moveFoco(true);
            handled = true;
        } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Tab wraps inside the screen instead of wandering off into the main window;
            // an editable grid keeps Tab for its cells.
            auto *view = qobject_cast<QAbstractItemView *>(w);
            if (!textArea && !(view && view->tabKeyNavigation())) {
                moveFoco(key == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
                handled = true;
            }
        }
    }
    if (handled)
        QTimer::singleShot(0, this, &TFrmTela::garanteFoco);
    return handled;
}
