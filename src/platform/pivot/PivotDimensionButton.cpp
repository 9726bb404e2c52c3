/*
 * Gives pivot dimensions a button that can be dragged and a zone that takes drops. A button asks
 * for its menu through menuRequested on a click, a context menu or certain keys. Once the left
 * button has moved the platform's drag distance, it starts a move drag carrying an
 * owner-and-dimension payload under kMimeType. A zone lays its buttons out in a box layout that
 * ends in a stretch, and it accepts only payloads whose owner matches its own. It highlights
 * itself while a drag hovers and, on a drop, emits dimensionDropped with its area and the
 * insertion index from positionAt. The zone only emits that signal; its button list changes only
 * through setButtons.
 */
#include "platform/pivot/PivotDimensionButton.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

PivotDimensionButton::PivotDimensionButton(QWidget *owner, int dimension, const QString &caption,
                                           QWidget *parent)
    : QToolButton(parent), m_owner(owner), m_dimension(dimension)
{
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(false);
    setCursor(Qt::OpenHandCursor);
    setObjectName(QStringLiteral("pivotDimension_%1").arg(dimension));
    // A plain click asks for the menu; what is shown is up to whoever connects to menuRequested.
    connect(this, &QToolButton::clicked, this, [this] { emit menuRequested(this); });
    // Applies the unfiltered style sheet and tooltip at once, so the button has its border and
    // focus ring from the start.
    setFiltered(false);
}

void PivotDimensionButton::setFiltered(bool filtered)
{
    m_filtered = filtered;
    // A filtered dimension stands out, so a missing member is never a surprise.
    setStyleSheet(filtered ? QStringLiteral("QToolButton { font-style: italic; color: #a00000; "
                                            "border: 1px solid #a00000; border-radius: 3px; "
                                            "padding: 3px 8px; background: #fff3f3; }")
                           : QStringLiteral("QToolButton { border: 1px solid #8a94a6; "
                                            "border-radius: 3px; padding: 3px 8px; "
                                            "background: #f4f6f9; }"
                                            "QToolButton:focus { border: 2px solid #3070c0; }"));
    // The tooltip is read from text() now, so a caption changed later with setText keeps the old
    // tooltip until setFiltered runs again.
    setToolTip(filtered ? QStringLiteral("%1 (filtrado)").arg(text()) : text());
}

void PivotDimensionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void PivotDimensionButton::mouseMoveEvent(QMouseEvent *event)
{
    // Until the left button is held and the pointer is at least startDragDistance() from the
    // press, the move stays an ordinary button move. The distance is Manhattan, so 3 px right and
    // 2 px down counts as 5.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPos).manhattanLength()
               < QApplication::startDragDistance()) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    // Drops the pressed look before the drag loop takes over, so the button is not left drawn
    // down.
    setDown(false);
    auto *mime = new QMimeData;
    // The payload ties the drag to m_owner, which is what lets
    // PivotDimensionZone::draggedDimension refuse drops from another view.
    mime->setData(QString::fromLatin1(kMimeType), mimePayload(m_owner, m_dimension));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressPos);
    // exec runs a nested loop until the drop or cancel; its result is not used because the zone
    // reports the drop through dimensionDropped.
    drag->exec(Qt::MoveAction);
}

void PivotDimensionButton::keyPressEvent(QKeyEvent *event)
{
    // The Menu key, Alt+Down, Shift+F10, Return and Enter reach the same menu as a click; every
    // other key goes to QToolButton.
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
        || (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))
        || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit menuRequested(this);
        return;
    }
    QToolButton::keyPressEvent(event);
}

void PivotDimensionButton::contextMenuEvent(QContextMenuEvent *)
{
    // Only the button is passed on, not the pointer position of the event.
    emit menuRequested(this);
}

// ---------------------------------------------------------------------------------------------

PivotDimensionZone::PivotDimensionZone(QWidget *owner, PivotArea area,
                                       Qt::Orientation orientation, QWidget *parent)
    : QFrame(parent), m_owner(owner), m_area(area), m_orientation(orientation)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    m_layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                            : QBoxLayout::TopToBottom,
                              this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(4);
    // The trailing stretch keeps buttons packed at the start; setButtons inserts at indices
    // 0..n-1, so the stretch always stays last.
    m_layout->addStretch(1);
    // The minimum size keeps an empty zone large enough to drop into.
    if (orientation == Qt::Horizontal)
        setMinimumSize(120, 30);
    else
        setMinimumSize(60, 60);
}

void PivotDimensionZone::setButtons(const QVector<PivotDimensionButton *> &buttons)
{
    // Buttons no longer listed are only taken out of the layout; they are neither deleted nor
    // hidden here.
    for (PivotDimensionButton *b : std::as_const(m_buttons))
        if (!buttons.contains(b))
            m_layout->removeWidget(b);
    m_buttons = buttons;
    for (int i = 0; i < buttons.size(); ++i) {
        PivotDimensionButton *b = buttons[i];
        // Removing first turns insertWidget(i) into a reorder for a button already in the layout,
        // so it lands after the i new buttons inserted before it.
        m_layout->removeWidget(b);
        // A button taken from another zone becomes this zone's child; setParent hides a widget,
        // hence the show() below.
        if (b->parentWidget() != this)
            b->setParent(this);
        m_layout->insertWidget(i, b);
        b->show();
    }
    // Tab order follows the order on screen.
    for (int i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons[i - 1], buttons[i]);
}

int PivotDimensionZone::positionAt(const QPoint &pos) const
{
    // Counts the buttons whose centre lies before pos along the zone's axis, giving the insertion
    // index. With centres at x=40, 120 and 200, a drop at x=130 is past two centres and returns 2.
    // This relies on m_buttons being in screen order, which setButtons keeps.
    int position = 0;
    for (const PivotDimensionButton *b : m_buttons) {
        const QPoint center = b->geometry().center();
        const bool after = m_orientation == Qt::Horizontal ? pos.x() > center.x()
                                                           : pos.y() > center.y();
        if (after)
            ++position;
    }
    return position;
}

QByteArray PivotDimensionButton::mimePayload(const QWidget *owner, int dimension)
{
    // Writes the owner's address as a decimal number, a colon, then the dimension, e.g.
    // "<address>:3"; the first field is only ever compared for equality.
    return QByteArray::number(quintptr(owner)) + ':' + QByteArray::number(dimension);
}

// The payload names the view it came from, so a dimension never lands in another view.
int PivotDimensionZone::draggedDimension(const QDropEvent *event) const
{
    const QByteArray payload =
        event->mimeData()->data(QString::fromLatin1(PivotDimensionButton::kMimeType));
    const QList<QByteArray> parts = payload.split(':');
    // Anything but exactly two fields, or an owner field other than this zone's m_owner, gives -1.
    // A drag without this format yields an empty payload, which splits into one part and fails.
    if (parts.size() != 2 || parts[0] != QByteArray::number(quintptr(m_owner)))
        return -1;
    bool ok = false;
    const int dim = parts[1].toInt(&ok);
    // A non-numeric dimension gives -1, and callers treat any negative result as a refusal.
    return ok ? dim : -1;
}

void PivotDimensionZone::setHighlighted(bool on)
{
    setBackgroundRole(on ? QPalette::Highlight : QPalette::Window);
}

void PivotDimensionZone::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting the enter event is what lets this zone receive the later move and drop events; the
    // highlight marks it as the target.
    if (draggedDimension(event) >= 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setHighlighted(true);
    } else {
        event->ignore();
    }
}

void PivotDimensionZone::dragMoveEvent(QDragMoveEvent *event)
{
    // The proposed action is set again on every move so the drag keeps showing a move over this
    // zone.
    if (draggedDimension(event) >= 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PivotDimensionZone::dragLeaveEvent(QDragLeaveEvent *)
{
    setHighlighted(false);
}

void PivotDimensionZone::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the highlight is cleared here as well.
    setHighlighted(false);
    const int dim = draggedDimension(event);
    if (dim < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The index comes from this zone's current order, before any button moves; a button dropped
    // within its own zone is still counted in it.
    emit dimensionDropped(dim, m_area, positionAt(event->position().toPoint()));
}
