#pragma once

#include "platform/pivot/PivotTable.h"

#include <QAbstractTableModel>
#include <QRect>

// What the parts of a pivot grid show; the view rebuilds it on every re-lay-out.
struct PivotGridState
{
    const PivotCube *cube = nullptr;
    PivotViewOptions options;
    QVector<int> bodyRows;   // cube row lines of the scrolling body
    int totalRow = -1;       // cube row line of the frozen totals row; -1 = none
    QVector<int> columns;    // cube column lines
    int headerRows = 1;
    int headerColumns = 1;
    QVector<QVector<PivotHeaderCell>> corner;        // headerRows x headerColumns
    QVector<QVector<PivotHeaderCell>> columnHeaders; // headerRows x columns
    QVector<QVector<PivotHeaderCell>> rowHeaders;    // headerColumns x bodyRows
};

// One part of the grid (the body, a header block, the totals row) over the shared state.
class PivotGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Part { Corner, ColumnHeaders, RowHeaders, Body, TotalsHeader, Totals };

    PivotGridModel(Part part, const PivotGridState *state, QObject *parent = nullptr);

    Part part() const { return m_part; }
    void reload();
    // Cells spanning more than one: (column, row, columns, rows).
    QVector<QRect> spans() const;
    // The cube lines behind a cell of the body or the totals row; (-1, -1) elsewhere.
    QPair<int, int> cubeLines(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const PivotHeaderCell *header(int row, int column) const;
    QVariant valueData(int cubeRow, int cubeColumn, int role) const;
    bool isTotalLine(PivotArea axis, int cubeLine) const;

    Part m_part;
    const PivotGridState *m_state;
};
