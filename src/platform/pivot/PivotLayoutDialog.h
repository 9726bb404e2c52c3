#pragma once

#include "platform/pivot/PivotCube.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The whole layout at once: the spare dimensions, the rows ("Linhas") and the columns
// ("Colunas") as three lists. Items move between them by drag and drop or by the buttons,
// and up and down within one; OK applies the layout to the cube.
class PivotLayoutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PivotLayoutDialog(const PivotCube &cube, QWidget *parent = nullptr);

    // Shows the dialog and, on OK, lays the cube out as chosen. False when cancelled.
    static bool run(QWidget *parent, PivotCube &cube);

    QListWidget *list(PivotArea area) const;
    QVector<int> dimensions(PivotArea area) const;
    QPushButton *button(const QString &text) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveCurrent(PivotArea to);
    void shiftCurrent(int delta);

    QListWidget *m_spare;
    QListWidget *m_rows;
    QListWidget *m_columns;
    QListWidget *m_active; // the list the buttons act on: the last one that had the focus
};
