/*
 * Shows a ClientDataSet in a table view and keeps the view's selection and the dataset's cursor in
 * step. parseGridColumns turns tab-separated lines into GridColumn settings. DataSetModel maps
 * each grid column to a field index and reads view rows through physRow; it resets on open, close
 * and row resets, and repaints after post, cancel and field changes. DbGrid rebuilds the model on
 * setDataSet and moves the dataset's cursor when the user changes row. It also moves the selection
 * back to the cursor in a queued syncSelection, so a burst of cursor moves costs one update.
 */
#include "platform/DbGrid.h"

#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbWidgets.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

QVector<GridColumn> parseGridColumns(const QStringList &lines)
{
    QVector<GridColumn> cols;
    for (const QString &line : lines) {
        // Each line is field, width in characters, title and read-only flag, split by tabs;
        // missing items read as empty.
        const QStringList parts = line.split('\t');
        GridColumn c;
        c.field = parts.value(0).trimmed();
        if (c.field.isEmpty())
            continue;
        bool ok = false;
        // Only a positive whole number replaces the column's default width.
        const int w = parts.value(1).trimmed().toInt(&ok);
        if (ok && w > 0)
            c.widthChars = w;
        c.title = parts.value(2);
        // The fourth item says whether the column is read-only ("T") or not ("F").
        c.editable = parts.value(3).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) != 0;
        cols.append(c);
    }
    return cols;
}

// ---------------------------------------------------------------------------------------

DataSetModel::DataSetModel(ClientDataSet *ds, QObject *parent)
    : QAbstractTableModel(parent), m_ds(ds)
{
    if (!ds)
        return;
    connect(ds, &ClientDataSet::rowsReset, this, &DataSetModel::reset);
    connect(ds, &ClientDataSet::afterOpen, this, &DataSetModel::reset);
    connect(ds, &ClientDataSet::afterClose, this, &DataSetModel::reset);
    connect(ds, &ClientDataSet::afterPost, this, &DataSetModel::refreshAll);
    connect(ds, &ClientDataSet::afterCancel, this, &DataSetModel::refreshAll);
    // A field change touches only the cursor's row, so only that row is repainted.
    connect(ds, &ClientDataSet::fieldChanged, this, [this](int) {
        const int row = m_ds->recNo();
        if (row >= 0 && row < m_rowCount && !m_cols.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_cols.size()) - 1));
    });
    // The dataset is dropped and no rows are shown before the pointer would dangle.
    connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_ds = nullptr;
        m_rowCount = 0;
        endResetModel();
    });
    m_rowCount = ds->isOpen() ? ds->recordCount() : 0;
    resolveFields();
}

void DataSetModel::setColumns(const QVector<GridColumn> &cols)
{
    beginResetModel();
    m_cols = cols;
    resolveFields();
    endResetModel();
}

void DataSetModel::setReadOnly(bool on)
{
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    if (m_rowCount > 0 && !m_cols.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_cols.size()) - 1));
}

void DataSetModel::resolveFields()
{
    // Every grid column starts unmapped, and a closed dataset leaves them all at -1, which fieldOf
    // turns into null.
    m_fieldIdx.fill(-1, m_cols.size());
    if (!m_ds || !m_ds->isOpen())
        return;
    for (int i = 0; i < m_cols.size(); ++i)
        m_fieldIdx[i] = m_ds->fieldIndex(m_cols[i].field);
}

void DataSetModel::reset()
{
    // Only the row count is taken: the rows themselves are read when painted.
    beginResetModel();
    m_rowCount = m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
    resolveFields();
    endResetModel();
}

void DataSetModel::refreshAll()
{
    // Post and cancel may add or drop a row; a changed count needs a reset, otherwise every cell
    // is repainted in place.
    const int now = m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
    if (now != m_rowCount) {
        reset();
        return;
    }
    if (m_rowCount > 0 && !m_cols.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_cols.size()) - 1));
}

Field *DataSetModel::fieldOf(int column) const
{
    if (!m_ds || !m_ds->isOpen() || column < 0 || column >= m_fieldIdx.size())
        return nullptr;
    const int fi = m_fieldIdx[column];
    return fi < 0 ? nullptr : m_ds->field(fi);
}

bool DataSetModel::isEditable(int column) const
{
    const Field *f = fieldOf(column);
    // Only Data-kind fields in a writable model and column can be edited.
    return !m_readOnly && f && m_cols[column].editable && f->kind() == FieldKind::Data;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cols.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || !m_ds->isOpen())
        return {};
    const int row = index.row();
    const Field *f = fieldOf(index.column());
    if (!f || row >= m_ds->recordCount())
        return {};
    const bool check = m_cols[index.column()].checkBox;
    switch (role) {
    case Qt::DisplayRole:
        if (check)
            return {};
        // View rows are turned into physical rows before reading, since the dataset's order or
        // filter can differ from storage.
        return m_ds->displayTextAt(m_ds->physRow(row), f->index());
    case Qt::EditRole: {
        const QVariant v = m_ds->valueAt(m_ds->physRow(row), f->index());
        // A null value opens the editor blank.
        if (v.isNull() || !v.isValid())
            return QString();
        switch (f->type()) {
        case FieldType::Money:
            return v.value<Money>().toPlainText();
        case FieldType::Date:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        default:
            return v.toString();
        }
    }
    case Qt::CheckStateRole:
        if (!check)
            return {};
        // A check-box cell is checked when the value, trimmed, is S.
        return m_ds->valueAt(m_ds->physRow(row), f->index()).toString().trimmed() ==
                       QLatin1String("S")
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::ForegroundRole: {
        if (!m_cols[index.column()].negativeRed)
            return {};
        const QVariant v = m_ds->valueAt(m_ds->physRow(row), f->index());
        // Money is compared with a zero Money; any other value counts as negative only when it is
        // not null and is below zero as a double.
        const bool negative = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() < Money()
                                                                             : (v.isValid() && !v.isNull() && v.toDouble() < 0);
        return negative ? QVariant(QColor(Qt::red)) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (check)
            return int(Qt::AlignCenter);
        switch (f->type()) {
        case FieldType::Money:
        case FieldType::Double:
        case FieldType::Integer:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= m_cols.size())
        return {};
    // The column that keyboard search uses shows a bold, underlined title.
    if (role == Qt::FontRole && section == m_highlighted) {
        QFont f;
        f.setBold(true);
        f.setUnderline(true);
        return f;
    }
    if (role != Qt::DisplayRole)
        return {};
    const GridColumn &c = m_cols[section];
    return c.title.isEmpty() ? c.field : c.title;
}

void DataSetModel::setHighlightedColumn(int column)
{
    if (column == m_highlighted)
        return;
    const int old = m_highlighted;
    m_highlighted = column;
    if (old >= 0 && old < m_cols.size())
        emit headerDataChanged(Qt::Horizontal, old, old);
    if (column >= 0 && column < m_cols.size())
        emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditable(index.column()))
        fl |= m_cols[index.column()].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // isEditable also fails without an open dataset, so m_ds is not null past this line.
    if (!index.isValid() || !isEditable(index.column()) || index.row() >= m_ds->recordCount())
        return false;
    Field *f = fieldOf(index.column());
    const bool check = m_cols[index.column()].checkBox;
    QVariant v;
    if (check && role == Qt::CheckStateRole) {
        v = value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
    } else if (!check && role == Qt::EditRole) {
        const QString text = value.toString().trimmed();
        // Empty text leaves v invalid, which sets the field to null.
        if (!text.isEmpty()) {
            bool ok = true;
            switch (f->type()) {
            case FieldType::Money: {
                const auto m = Money::parse(text);
                ok = m.has_value();
                if (ok)
                    v = QVariant::fromValue(*m);
                break;
            }
            case FieldType::Date: {
                const auto d = DbDateEdit::parseDate(text);
                ok = d.has_value();
                if (ok)
                    v = *d;
                break;
            }
            case FieldType::Integer:
                v = qlonglong(text.toLongLong(&ok));
                break;
            default:
                v = value.toString();
            }
            // Unparsable text is refused with a warning, and the cell keeps its value.
            if (!ok) {
                Msg::warning(QStringLiteral("'%1' não é um valor válido").arg(text));
                return false;
            }
        }
    } else {
        return false;
    }
    try {
        // The field writes to the cursor's row, so the cursor first moves to the edited row and
        // the dataset enters edit state.
        if (m_ds->recNo() != index.row())
            m_ds->setRecNo(index.row());
        if (m_ds->state() == ClientDataSet::Browse)
            m_ds->edit();
        f->setValue(v);
    } catch (const TarvoError &e) {
        Msg::warning(e.message());
        return false;
    } catch (const AbortAction &) {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------------------------------

namespace {

// Text cells are typed in capitals and no longer than the field.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const DataSetModel *>(index.model());
        const Field *f = model ? model->fieldOf(index.column()) : nullptr;
        if (!f)
            return QStyledItemDelegate::createEditor(parent, option, index);
        // Non-text fields get the same editor without forced capitals; a text field's size, when
        // positive, caps the length.
        auto *e = new UpperLineEdit(parent);
        e->setFrame(false);
        if (f->type() == FieldType::String) {
            if (f->size() > 0)
                e->setMaxLength(f->size());
        } else {
            e->setUpperCase(false);
        }
        return e;
    }
};

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // Editing stays off until setColumns or setReadOnly find an editable column.
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setSortingEnabled(false);
    setItemDelegate(new GridDelegate(this));
    // Fixed row heights: the view never measures rows, whatever their number.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A click on a title reports the column's field name, not its position.
        if (section >= 0 && section < m_cols.size())
            emit titleButtonClicked(m_cols[section].field);
    });
}

void DbGrid::setDataSet(ClientDataSet *ds)
{
    // Connections from the old dataset to this grid are dropped so its signals no longer reach it.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    DataSetModel *old = m_model;
    m_ds = ds;
    m_model = new DataSetModel(ds, this);
    m_model->setColumns(m_cols);
    m_model->setReadOnly(m_readOnly);
    setModel(m_model);
    // The old model is deleted only after setModel has moved the view to the new one.
    delete old;
    // setModel creates a new selection model, so its signals are connected again for each dataset.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DbGrid::currentRowMoved);
    // Left and right move the column that Ctrl+F searches; its title shows which one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Changes made by syncSelection do not alter the column the user chose.
                if (current.isValid() && !m_syncing)
                    m_lastColumn = current.column();
                m_model->setHighlightedColumn(m_lastColumn);
            });
    m_model->setHighlightedColumn(m_lastColumn);
    // A model reset clears the view's selection, so it is restored from the cursor.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::scheduleSync);
    if (ds) {
        connect(ds, &ClientDataSet::afterScroll, this, &DbGrid::scheduleSync);
        // Only the pointer is cleared here; the model resets itself on the same signal.
        connect(ds, &QObject::destroyed, this, [this] { m_ds = nullptr; });
    }
    applyWidths();
    scheduleSync();
}

ClientDataSet *DbGrid::dataSet() const { return m_ds; }

void DbGrid::setColumns(const QVector<GridColumn> &cols)
{
    m_cols = cols;
    if (m_model)
        m_model->setColumns(cols);
    applyWidths();
    updateEditTriggers();
    scheduleSync();
}

void DbGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    if (m_model)
        m_model->setReadOnly(on);
    updateEditTriggers();
}

void DbGrid::confirmaCelula()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Writes the open editor's text through setData and closes it, so a pending cell edit
        // reaches the dataset.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DbGrid::updateEditTriggers()
{
    const bool anyEditable = std::any_of(m_cols.cbegin(), m_cols.cend(),
                                         [](const GridColumn &c) { return c.editable; });
    // Double click, a click on the selected cell, the edit key or any key start editing only when
    // the grid is writable and some column is editable.
    setEditTriggers(!m_readOnly && anyEditable ? DoubleClicked | SelectedClicked |
                                                     EditKeyPressed | AnyKeyPressed
                                               : NoEditTriggers);
}

QString DbGrid::columnTitle(const QString &fieldName) const
{
    // Field names match without regard to case; an untitled column answers with its field name,
    // and an unknown field with an empty string.
    for (const GridColumn &c : m_cols)
        if (c.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.title.isEmpty() ? c.field : c.title;
    return {};
}

int DbGrid::columnOf(const QString &fieldName) const
{
    for (int i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DbGrid::applyWidths()
{
    if (!m_model)
        return;
    // Digits and capitals are wider than the font's average letter.
    const int avg = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    for (int i = 0; i < m_cols.size(); ++i)
        setColumnWidth(i, std::max(m_cols[i].widthChars * avg + 8, 24));
}

void DbGrid::scheduleSync()
{
    // Many cursor moves in a row (a walk over the rows) cost one selection change.
    if (m_syncPending)
        return;
    m_syncPending = true;
    QMetaObject::invokeMethod(this, &DbGrid::syncSelection, Qt::QueuedConnection);
}

void DbGrid::syncSelection()
{
    // Cleared first, so a cursor move during the sync schedules another.
    m_syncPending = false;
    if (!m_model || !selectionModel())
        return;
    // While m_syncing is set, currentRowMoved and the column tracker treat this selection change
    // as coming from the cursor.
    QScopedValueRollback guard(m_syncing, true);
    const int row = m_ds && m_ds->isOpen() ? m_ds->recNo() : -1;
    // No cursor row, or a row the model does not have, clears the selection.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    // A reset (filter, sort) forgets the current index; the column is kept for the keyboard.
    const int col = std::max(m_lastColumn, 0);
    const QModelIndex idx = m_model->index(row, std::min(col, m_model->columnCount() - 1));
    // The index is set only on a difference, which avoids extra signals for an unchanged
    // selection.
    if (currentIndex() != idx || !selectionModel()->isRowSelected(row, {}))
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    scrollTo(idx);
}

int DbGrid::currentColumn() const
{
    // The column is kept within the model's columns, and is 0 when there are none or no model.
    return m_model ? std::clamp(m_lastColumn, 0, std::max(0, m_model->columnCount() - 1)) : 0;
}

void DbGrid::currentRowMoved(const QModelIndex &current)
{
    if (m_syncing || !current.isValid() || !m_ds || !m_ds->isOpen())
        return;
    // A move the dataset has already made needs no call back into it.
    if (m_ds->recNo() == current.row())
        return;
    try {
        // When the dataset refuses the move, the selection goes back to the cursor's row, after a
        // warning for TarvoError.
        m_ds->setRecNo(current.row());
    } catch (const TarvoError &e) {
        Msg::warning(e.message());
        scheduleSync();
    } catch (const AbortAction &) {
        scheduleSync();
    }
}

void DbGrid::focusInEvent(QFocusEvent *e)
{
    // The view would make its first cell current on the way in, moving the dataset's cursor:
    // show the cursor's row first.
    if (m_syncPending || !currentIndex().isValid())
        syncSelection();
    QTableView::focusInEvent(e);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    // Emitted after the base handling, which may already have opened an editor.
    emit rowDoubleClicked();
}
