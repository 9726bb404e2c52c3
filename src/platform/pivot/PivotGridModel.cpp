/*
 * Serves one part of a pivot grid from a shared PivotGridState: the corner, column headers, row
 * headers, body, totals row or its header. Each part is its own table model over the same state.
 * Body and totals map view rows and columns through bodyRows, totalRow and columns to cube lines
 * and ask the cube for values. Header parts read prebuilt PivotHeaderCell grids. The model keeps
 * no copy, so after the state changes reload() refreshes the views, and spans() lists the merges
 * each view applies itself.
 */
#include "platform/pivot/PivotGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {

// Backgrounds for plain headers, total headers, subtotal values and grand-total values; each total
// shade is darker than its plain counterpart.
const QColor kHeaderBackground(0xE4, 0xE7, 0xEC);
const QColor kTotalHeaderBackground(0xCF, 0xD5, 0xDE);
const QColor kSubtotalBackground(0xF3, 0xF5, 0xF8);
const QColor kTotalBackground(0xE9, 0xED, 0xF2);

QFont boldFont()
{
    QFont f;
    f.setBold(true);
    return f;
}

} // namespace

PivotGridModel::PivotGridModel(Part part, const PivotGridState *state, QObject *parent)
    : QAbstractTableModel(parent), m_part(part), m_state(state)
{
}

void PivotGridModel::reload()
{
    // Nothing changes between begin and end because the model stores no data; the reset only makes
    // views query the updated state again.
    beginResetModel();
    endResetModel();
}

int PivotGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    switch (m_part) {
    case Part::Corner:
    case Part::ColumnHeaders: return m_state->headerRows;
    case Part::RowHeaders:
    // Body and row headers share the row count; the totals pair has one row only when totalRow
    // names a cube line (>= 0).
    case Part::Body: return int(m_state->bodyRows.size());
    case Part::TotalsHeader:
    case Part::Totals: return m_state->totalRow >= 0 ? 1 : 0;
    }
    return 0;
}

int PivotGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    switch (m_part) {
    case Part::Corner:
    case Part::RowHeaders:
    case Part::TotalsHeader: return m_state->headerColumns;
    case Part::ColumnHeaders:
    case Part::Body:
    case Part::Totals: return int(m_state->columns.size());
    }
    return 0;
}

Qt::ItemFlags PivotGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (m_part == Part::Body || m_part == Part::Totals)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

const PivotHeaderCell *PivotGridModel::header(int row, int column) const
{
    switch (m_part) {
    case Part::Corner: return &m_state->corner[row][column];
    case Part::ColumnHeaders: return &m_state->columnHeaders[row][column];
    // rowHeaders is indexed [column][row], the reverse of the corner and column-header grids.
    case Part::RowHeaders: return &m_state->rowHeaders[column][row];
    // data and spans call this only for the three header parts.
    default: return nullptr;
    }
}

QPair<int, int> PivotGridModel::cubeLines(const QModelIndex &index) const
{
    // Returns (cube row line, cube column line) for value parts, and (-1, -1) for header parts and
    // invalid indexes.
    if (!index.isValid())
        return {-1, -1};
    if (m_part == Part::Body)
        return {m_state->bodyRows[index.row()], m_state->columns[index.column()]};
    if (m_part == Part::Totals)
        return {m_state->totalRow, m_state->columns[index.column()]};
    return {-1, -1};
}

bool PivotGridModel::isTotalLine(PivotArea axis, int cubeLine) const
{
    const auto &lines = axis == PivotArea::Rows ? m_state->cube->rowLines()
                                                : m_state->cube->columnLines();
    // cubeLine must be a valid index into that axis' lines; nothing checks the range here.
    return lines[cubeLine].kind != PivotLineKind::Member;
}

QVector<QRect> PivotGridModel::spans() const
{
    QVector<QRect> out;
    if (m_part == Part::TotalsHeader) {
        // The totals header becomes a single cell across its header columns when there are at
        // least two; one column needs no span.
        if (m_state->totalRow >= 0 && m_state->headerColumns > 1)
            out.append(QRect(0, 0, m_state->headerColumns, 1));
        return out;
    }
    if (m_part != Part::Corner && m_part != Part::ColumnHeaders && m_part != Part::RowHeaders)
        return out;
    const int rows = rowCount(), cols = columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const PivotHeaderCell *h = header(r, c);
            // Covered cells lie inside another cell's span, and 1×1 cells need none.
            if (h->covered || (h->lineSpan == 1 && h->levelSpan == 1))
                continue;
            switch (m_part) {
            // The corner spans only across, levelSpan columns by one row. Column headers span
            // lineSpan across and levelSpan down, and row headers the reverse. A column header at
            // r=0, c=2 with lineSpan 3 and levelSpan 1 gives QRect(2,0,3,1), with x as column and
            // y as row.
            case Part::Corner: out.append(QRect(c, r, h->levelSpan, 1)); break;
            case Part::ColumnHeaders: out.append(QRect(c, r, h->lineSpan, h->levelSpan)); break;
            default: out.append(QRect(c, r, h->levelSpan, h->lineSpan)); break;
            }
        }
    return out;
}

QVariant PivotGridModel::valueData(int cubeRow, int cubeColumn, int role) const
{
    const PivotCube &cube = *m_state->cube;
    const bool rowTotal = isTotalLine(PivotArea::Rows, cubeRow);
    const bool colTotal = isTotalLine(PivotArea::Columns, cubeColumn);
    switch (role) {
    case Qt::DisplayRole: {
        const PivotCellValue v = cube.cell(cubeRow, cubeColumn);
        return pivotValueText(v, cube.displayValue(cubeRow, cubeColumn, m_state->options.mode),
                              m_state->options.mode);
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const PivotCellValue v = cube.cell(cubeRow, cubeColumn);
        if (v.isEmpty())
            return {};
        // Zero cents shows blue and a negative displayed value red; the sign is taken in the
        // current mode, and empty or positive cells keep the default colour.
        if (v.cents == 0)
            return QBrush(Qt::blue);
        if (cube.displayValue(cubeRow, cubeColumn, m_state->options.mode) < 0)
            return QBrush(Qt::red);
        return {};
    }
    case Qt::FontRole:
        // Any subtotal or total line on either axis, and the whole totals row, is bold.
        if (rowTotal || colTotal || m_part == Part::Totals)
            return boldFont();
        return {};
    case Qt::BackgroundRole:
        // The totals row and Total lines are tested first, so a cell on both a Total and a
        // subtotal line gets the stronger shade; other non-Member kinds get the lighter one.
        if (m_part == Part::Totals || cube.rowLines()[cubeRow].kind == PivotLineKind::Total
            || cube.columnLines()[cubeColumn].kind == PivotLineKind::Total)
            return QBrush(kTotalBackground);
        if (rowTotal || colTotal)
            return QBrush(kSubtotalBackground);
        return {};
    default:
        return {};
    }
}

QVariant PivotGridModel::data(const QModelIndex &index, int role) const
{
    // Without a cube every cell is blank, even though the counts still come from the state.
    if (!index.isValid() || !m_state->cube)
        return {};
    const int r = index.row(), c = index.column();
    if (m_part == Part::Body)
        return valueData(m_state->bodyRows[r], m_state->columns[c], role);
    if (m_part == Part::Totals)
        return valueData(m_state->totalRow, m_state->columns[c], role);
    if (m_part == Part::TotalsHeader) {
        switch (role) {
        // Only column 0 holds the caption; the other columns stay blank under the span from
        // spans() when there are several.
        case Qt::DisplayRole: return c == 0 ? m_state->options.columnTotalCaption : QString();
        case Qt::FontRole: return boldFont();
        case Qt::BackgroundRole: return QBrush(kTotalHeaderBackground);
        case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
        }
    }
    const PivotHeaderCell *h = header(r, c);
    bool total = false;
    // Corner cells never count as totals; header parts look up the cube line behind their column
    // or row.
    if (m_part == Part::ColumnHeaders)
        total = isTotalLine(PivotArea::Columns, m_state->columns[c]);
    else if (m_part == Part::RowHeaders)
        total = isTotalLine(PivotArea::Rows, m_state->bodyRows[r]);
    switch (role) {
    case Qt::DisplayRole:
        return h->covered ? QString() : h->text;
    case Qt::ToolTipRole:
        // The tooltip repeats the text, so a caption cut short by a narrow column can still be
        // read.
        return h->covered || h->text.isEmpty() ? QVariant() : QVariant(h->text);
    case Qt::TextAlignmentRole:
        if (m_part == Part::ColumnHeaders)
            return int(Qt::AlignCenter);
        // Corner rows above the last one align right, the same as in both exports.
        if (m_part == Part::Corner && r + 1 < m_state->headerRows)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        // Corner and column headers are always bold, while row headers are bold only on total
        // lines.
        if (total || m_part != Part::RowHeaders)
            return boldFont();
        return {};
    case Qt::BackgroundRole:
        return QBrush(total ? kTotalHeaderBackground : kHeaderBackground);
    default:
        return {};
    }
}
