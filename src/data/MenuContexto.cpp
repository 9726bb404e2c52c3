/*
 * Rebuilds the owner widget's context menu each time it opens, so every item's enabled rule is
 * asked at that moment. A right-click and Shift+F10 both end in abre, which builds the QMenu
 * through prepara and runs it modally. executa runs an item by name under the same rule without
 * showing any menu.
 */
#include "data/MenuContexto.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

MenuContexto::MenuContexto(QWidget *owner) : QObject(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("PopupMenu"));
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QWidget *area = m_owner;
        // For a scroll area such as a grid, the request position is in viewport coordinates, so it
        // is mapped from the viewport. Mapping from the frame would shift the menu by the header
        // and border.
        if (auto *sa = qobject_cast<QAbstractScrollArea *>(m_owner))
            area = sa->viewport();
        abre(area->mapToGlobal(pos));
    });
    owner->installEventFilter(this);
}

bool MenuContexto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // The key must be Shift+F10 with exactly Shift held. There is no mouse position, so the
        // menu opens a third of the way into the widget. Returning true keeps the key from the
        // widget.
        if (ke->key() == Qt::Key_F10 && ke->modifiers() == Qt::ShiftModifier) {
            abre(m_owner->mapToGlobal(QPoint(m_owner->width() / 3, m_owner->height() / 3)));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MenuContexto::addItem(const QString &name, const QString &caption, std::function<bool()> enabled,
                           std::function<void()> action)
{
    m_items.push_back({name, caption, std::move(enabled), std::move(action), false});
}

void MenuContexto::addSeparator() { m_items.push_back({{}, {}, {}, {}, true}); }

QMenu *MenuContexto::prepara()
{
    // The previous menu is deleted before the new one is built, so at most one QMenu exists. A
    // pointer returned by an earlier prepara goes stale.
    delete m_menu;
    m_menu = new QMenu(m_owner);
    m_menu->setObjectName(objectName());
    for (const Item &it : m_items) {
        if (it.separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(it.caption);
        a->setObjectName(it.name);
        // An item with no rule is always enabled.
        a->setEnabled(!it.enabled || it.enabled());
        // The action is copied into the slot, so it stays callable even if m_items later grows and
        // reallocates.
        connect(a, &QAction::triggered, this, [action = it.action] {
            if (action)
                action();
        });
    }
    return m_menu;
}

bool MenuContexto::executa(const QString &name)
{
    for (const Item &it : m_items) {
        if (it.separator || it.name != name)
            continue;
        if (it.enabled && !it.enabled())
            return false;
        if (it.action)
            it.action();
        return true;
    }
    return false;
}

void MenuContexto::abre(const QPoint &globalPos)
{
    QMenu *menu = prepara();
    menu->exec(globalPos);
}
