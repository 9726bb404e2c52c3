#pragma once

#include "platform/pivot/PivotCube.h"
#include "platform/pivot/PivotGridModel.h"
#include "platform/pivot/PivotTable.h"

#include <QImage>
#include <QWidget>

class PivotChart;
class PivotDimensionButton;
class PivotDimensionZone;
class QComboBox;
class QHBoxLayout;
class QScrollBar;
class QSplitter;
class QTableView;
class QToolButton;

// An interactive cross table over a PivotCube, top to bottom: the dimension toolbar (spare
// dimensions, and room for the screen's own controls), the column toolbar, the row toolbar at
// the left of the grid, the grid with nested headers, its "Total por Linhas" column and the
// frozen "Total por Colunas" row, the bar chart (hidden until asked for) and the measure
// toolbar (display mode, the layout dialog, the chart switch, and room for the screen's
// buttons).
//
// Each dimension button has a menu ("Mover para Linhas", "Mover para Colunas", "Remover",
// "Selecionar Itens...", "Filtrar" which drops the filter) and can be dragged between toolbars.
//
//     auto *pivot = new PivotView(this);
//     PivotCube &cube = pivot->cube();
//     const int atv = cube.addDimension({"Atividade", "ATIVIDADE", PivotMemberOrder::ByName,
//                                        "SEM ATIVIDADE"});
//     ...
//     cube.setLayout({atv}, {mes});
//     pivot->dimensionBarLayout()->addWidget(buscar);
//     // after loading facts into the cube:
//     pivot->refresh();
class PivotView : public QWidget
{
    Q_OBJECT
public:
    explicit PivotView(QWidget *parent = nullptr);
    ~PivotView() override;

    PivotCube &cube() { return m_cube; }
    const PivotCube &cube() const { return m_cube; }
    // Shows the cube again after its facts, dimensions, layout or filters changed directly.
    void refresh();

    const PivotViewOptions &options() const { return m_state.options; }
    void setDisplayMode(PivotDisplayMode mode);
    PivotDisplayMode displayMode() const { return m_state.options.mode; }
    // The "Total por Linhas" column / the "Total por Colunas" row.
    void setRowTotalsVisible(bool visible);
    void setColumnTotalsVisible(bool visible);

    void moveDimension(int dim, PivotArea area, int position = -1);
    void setExcludedMembers(int dim, const QSet<QString> &excluded);
    void clearFilter(int dim);
    // The check list of the dimension's members; false when cancelled.
    bool editFilter(int dim);
    // The three lists of dimensions (spare, "Linhas", "Colunas"); false when cancelled.
    bool editLayout();

    // Where the screen puts its own controls: the dimension toolbar, the measure toolbar.
    QHBoxLayout *dimensionBarLayout() const { return m_dimensionBarArea; }
    QHBoxLayout *measureBarLayout() const { return m_measureBarArea; }

    void setChartVisible(bool visible);
    bool isChartVisible() const;
    PivotChartData chartData() const;
    // The chart of the current view, drawn straight into a picture (an empty size fits the bars).
    QImage chartImage(const QSize &size = QSize()) const;
    // The current view as a plain table, for exports and printouts.
    PivotTable table() const;

    // Parts, for screens and tests.
    QTableView *grid() const { return m_body; }
    QTableView *totalsRow() const { return m_totals; }
    QTableView *columnHeaders() const { return m_columnHeaders; }
    QTableView *rowHeaders() const { return m_rowHeaders; }
    PivotDimensionButton *dimensionButton(int dim) const;
    PivotDimensionZone *zone(PivotArea area) const;
    QComboBox *modeSelector() const { return m_mode; }
    QToolButton *chartButton() const { return m_chartButton; }
    QToolButton *layoutButton() const { return m_layoutButton; }
    PivotChart *chart() const { return m_chart; }

signals:
    // Double-click or Enter on a cell of the grid or of the totals row.
    void cellActivated(const PivotCellRef &cell);
    // After every re-lay-out (dimension moved, filter, display mode, new facts).
    void viewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid(QWidget *panel);
    void syncButtons();
    void relayout();
    void fitSizes();
    void showDimensionMenu(PivotDimensionButton *button);
    void activate(const PivotGridModel *model, const QModelIndex &index);

    PivotCube m_cube;
    PivotGridState m_state;

    QHBoxLayout *m_dimensionBarArea = nullptr;
    QHBoxLayout *m_measureBarArea = nullptr;
    PivotDimensionZone *m_spareZone = nullptr;
    PivotDimensionZone *m_columnZone = nullptr;
    PivotDimensionZone *m_rowZone = nullptr;
    QVector<PivotDimensionButton *> m_buttons;

    PivotGridModel *m_cornerModel = nullptr;
    PivotGridModel *m_columnHeaderModel = nullptr;
    PivotGridModel *m_rowHeaderModel = nullptr;
    PivotGridModel *m_bodyModel = nullptr;
    PivotGridModel *m_totalsHeaderModel = nullptr;
    PivotGridModel *m_totalsModel = nullptr;
    QTableView *m_corner = nullptr;
    QTableView *m_columnHeaders = nullptr;
    QTableView *m_rowHeaders = nullptr;
    QTableView *m_body = nullptr;
    QTableView *m_totalsHeader = nullptr;
    QTableView *m_totals = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QScrollBar *m_vScroll = nullptr;

    QSplitter *m_splitter = nullptr;
    PivotChart *m_chart = nullptr;
    QComboBox *m_mode = nullptr;
    QToolButton *m_chartButton = nullptr;
    QToolButton *m_layoutButton = nullptr;
};
