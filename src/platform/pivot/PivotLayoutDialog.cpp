/*
 * Lets the user rearrange a cube's dimensions among three lists (spare, rows, columns) in a modal
 * dialog and, when accepted, writes the row and column order back to the cube. The constructor
 * fills each list from the cube, storing each item's dimension index under Qt::UserRole, and
 * filters the lists' events so that m_active follows the last list to get focus. The move and
 * order buttons call moveCurrent and shiftCurrent, which act only on m_active. run shows the
 * dialog and reads the lists back through dimensions; the spare list is never passed to the cube.
 */
#include "platform/pivot/PivotLayoutDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Each item keeps its dimension index under Qt::UserRole, which dimensions() reads back. Drops
// default to a move, so an item dragged to another list leaves its old one.
QListWidget *makeList(QWidget *parent, const PivotCube &cube, const QVector<int> &dims)
{
    auto *list = new QListWidget(parent);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumSize(160, 180);
    for (int d : dims) {
        auto *item = new QListWidgetItem(cube.dimension(d).caption, list);
        item->setData(Qt::UserRole, d);
    }
    // A current row lets the buttons act before any click; an empty list keeps currentRow at -1,
    // which moveCurrent and shiftCurrent treat as nothing to do.
    if (list->count() > 0)
        list->setCurrentRow(0);
    return list;
}

} // namespace

PivotLayoutDialog::PivotLayoutDialog(const PivotCube &cube, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Linhas e Colunas"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_spare = makeList(this, cube, cube.spareDimensions());
    m_rows = makeList(this, cube, cube.rowDimensions());
    m_columns = makeList(this, cube, cube.columnDimensions());
    m_spare->setObjectName(QStringLiteral("spare"));
    m_rows->setObjectName(QStringLiteral("rows"));
    m_columns->setObjectName(QStringLiteral("columns"));
    const QList<QPair<QString, QListWidget *>> lists = {{QStringLiteral("Dimensões"), m_spare},
                                                        {QStringLiteral("Linhas"), m_rows},
                                                        {QStringLiteral("Colunas"), m_columns}};
    for (int i = 0; i < lists.size(); ++i) {
        auto *label = new QLabel(lists[i].first, this);
        label->setBuddy(lists[i].second);
        grid->addWidget(label, 0, i);
        grid->addWidget(lists[i].second, 1, i);
        // The dialog filters each list's events so that eventFilter can record which list last had
        // focus.
        lists[i].second->installEventFilter(this);
    }
    layout->addLayout(grid);
    // Until a list gets focus, the buttons act on the spare list.
    m_active = m_spare;

    auto *moves = new QHBoxLayout;
    const QList<QPair<QString, std::function<void()>>> actions = {
        {QStringLiteral("Para Linhas"), [this] { moveCurrent(PivotArea::Rows); }},
        {QStringLiteral("Para Colunas"), [this] { moveCurrent(PivotArea::Columns); }},
        {QStringLiteral("Remover"), [this] { moveCurrent(PivotArea::Spare); }},
        {QStringLiteral("Acima"), [this] { shiftCurrent(-1); }},
        {QStringLiteral("Abaixo"), [this] { shiftCurrent(1); }},
    };
    for (const auto &[text, action] : actions) {
        auto *b = new QPushButton(text, this);
        // Not auto-default, so a focused move button does not take Enter away from the dialog's
        // default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    layout->addLayout(moves);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool PivotLayoutDialog::run(QWidget *parent, PivotCube &cube)
{
    PivotLayoutDialog dialog(cube, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only the row and column orders reach the cube; the spare list is not read.
    cube.setLayout(dialog.dimensions(PivotArea::Rows), dialog.dimensions(PivotArea::Columns));
    return true;
}

QListWidget *PivotLayoutDialog::list(PivotArea area) const
{
    switch (area) {
    case PivotArea::Rows: return m_rows;
    case PivotArea::Columns: return m_columns;
    case PivotArea::Spare: return m_spare;
    }
    return nullptr;
}

QVector<int> PivotLayoutDialog::dimensions(PivotArea area) const
{
    QVector<int> out;
    const QListWidget *l = list(area);
    // Indices come back in the list's top-to-bottom order, which can differ from the cube's order
    // after moves and shifts.
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->data(Qt::UserRole).toInt());
    return out;
}

QPushButton *PivotLayoutDialog::button(const QString &text) const
{
    // Looks a button up by its caption, such as "Para Linhas"; the first match wins, and null
    // comes back when no button has that text.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

bool PivotLayoutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus-in on one of the three lists changes m_active. The event is then passed on to
    // the base class, not consumed.
    if (event->type() == QEvent::FocusIn)
        if (auto *l = qobject_cast<QListWidget *>(watched))
            m_active = l;
    return QDialog::eventFilter(watched, event);
}

void PivotLayoutDialog::moveCurrent(PivotArea to)
{
    QListWidget *target = list(to);
    const int row = m_active->currentRow();
    // Nothing happens when the active list has no current item or when the item would move onto
    // its own list.
    if (row < 0 || target == m_active)
        return;
    QListWidgetItem *item = m_active->takeItem(row);
    // The item goes to the end of the target list and becomes current there, while m_active still
    // names the list it came from.
    target->addItem(item);
    target->setCurrentItem(item);
}

void PivotLayoutDialog::shiftCurrent(int delta)
{
    const int row = m_active->currentRow();
    const int to = row + delta;
    // Out-of-range moves are ignored. For example, row 0 with delta -1 gives -1, and the last row
    // with delta +1 gives count, so neither moves.
    if (row < 0 || to < 0 || to >= m_active->count())
        return;
    QListWidgetItem *item = m_active->takeItem(row);
    m_active->insertItem(to, item);
    m_active->setCurrentItem(item);
}
