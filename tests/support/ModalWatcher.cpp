/*
 * Polls every 10 ms for the active modal widget, notes its object name and hands it to onModal.
 */
#include "support/ModalWatcher.h"

#include <QApplication>
#include <QWidget>

ModalWatcher::ModalWatcher() : onModal([](QWidget *m) { m->close(); })
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            seen.append(m->objectName());
            onModal(m);
        }
    });
    m_timer.start(10);
}
