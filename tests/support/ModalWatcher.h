#pragma once

#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Deals with every modal window that comes up while it lives: onModal runs on it (by
// default it is closed), and its object name is noted in seen.
class ModalWatcher
{
public:
    ModalWatcher();
    std::function<void(QWidget *)> onModal;
    QStringList seen;
    int count() const { return int(seen.size()); }

private:
    QTimer m_timer;
};
