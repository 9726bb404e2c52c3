#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// A grid's right-click menu (also the Menu key and Shift+F10) whose items are enabled by a
// rule asked each time the menu opens.
class MenuContexto : public QObject
{
    Q_OBJECT
public:
    explicit MenuContexto(QWidget *owner);

    void addItem(const QString &name, const QString &caption, std::function<bool()> enabled,
                 std::function<void()> action);
    void addSeparator();

    // The menu as it would open now (rules evaluated); owned by this object.
    QMenu *prepara();
    // Runs the item by name if its rule allows it now; false otherwise.
    bool executa(const QString &name);
    void abre(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QString name, caption;
        std::function<bool()> enabled;
        std::function<void()> action;
        bool separator = false;
    };
    QWidget *m_owner;
    std::vector<Item> m_items;
    QMenu *m_menu = nullptr;
};
