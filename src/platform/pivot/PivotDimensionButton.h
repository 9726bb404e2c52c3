#pragma once

#include "platform/pivot/PivotCube.h"

#include <QFrame>
#include <QToolButton>

class QBoxLayout;

// A dimension of a pivot view: clicked (or Space, the menu key, Alt+Down) it asks for its menu;
// dragged it carries its dimension to another zone of the same view.
class PivotDimensionButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr const char *kMimeType = "application/x-tarvo-pivot-dimension";

    PivotDimensionButton(QWidget *owner, int dimension, const QString &caption,
                         QWidget *parent = nullptr);
    // What a drag carries: the view it belongs to and the dimension.
    static QByteArray mimePayload(const QWidget *owner, int dimension);
    int dimension() const { return m_dimension; }
    QWidget *owner() const { return m_owner; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

signals:
    void menuRequested(PivotDimensionButton *button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWidget *m_owner;
    int m_dimension;
    bool m_filtered = false;
    QPoint m_pressPos;
};

// Where dimension buttons sit: the spare list, the columns or the rows. Takes drops of buttons
// of its own view.
class PivotDimensionZone : public QFrame
{
    Q_OBJECT
public:
    PivotDimensionZone(QWidget *owner, PivotArea area, Qt::Orientation orientation,
                       QWidget *parent = nullptr);
    PivotArea area() const { return m_area; }
    void setButtons(const QVector<PivotDimensionButton *> &buttons);
    QVector<PivotDimensionButton *> buttons() const { return m_buttons; }
    // Where a drop at pos (zone coordinates) lands among the buttons.
    int positionAt(const QPoint &pos) const;

signals:
    void dimensionDropped(int dimension, PivotArea area, int position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int draggedDimension(const QDropEvent *event) const; // -1 if not one of ours
    void setHighlighted(bool on);

    QWidget *m_owner;
    PivotArea m_area;
    Qt::Orientation m_orientation;
    QBoxLayout *m_layout;
    QVector<PivotDimensionButton *> m_buttons;
};
