/*
 * Builds the pivot screen: drop zones for the spare, column and row dimensions, a grid made of six
 * table views over one shared PivotGridState, a chart below a splitter, and the mode, layout and
 * chart controls. Each change to the cube goes through refresh, which syncs the dimension buttons
 * and then calls relayout. Option changes call relayout directly. relayout rebuilds m_state,
 * reloads each part's model and spans, then fitSizes sets widths and sizes so the parts line up.
 * Only the body and the totals row take focus and selection; Enter or a double click there emits
 * cellActivated for the cube cell behind it.
 */
#include "platform/pivot/PivotView.h"

#include "platform/pivot/PivotChart.h"
#include "platform/pivot/PivotDimensionButton.h"
#include "platform/pivot/PivotFilterDialog.h"
#include "platform/pivot/PivotLayoutDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <functional>

namespace {

// Padding added to every measured text width, in pixels.
constexpr int kCellPadding = 14;
// Cap for one data column. A header spanning several columns may need up to twice
// kMaxHeaderColumnWidth.
constexpr int kMaxDataColumnWidth = 320;
// Cap for one header column, and twice this caps a caption spread over several columns.
constexpr int kMaxHeaderColumnWidth = 420;

// Each part hides its headers and scroll bars. Its own scroll bars still move and are driven
// through couple and follow. Fixed sections leave every width and height to fitSizes, and
// per-pixel scrolling keeps coupled parts aligned to the pixel. Non-focusable parts take neither
// focus nor selection.
QTableView *makePart(PivotGridModel *model, QWidget *parent, bool focusable)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setCornerButtonEnabled(false);
    view->setAutoScroll(false);
    view->setGridStyle(Qt::SolidLine);
    view->setStyleSheet(QStringLiteral("QTableView { gridline-color: #b8c0cc; }"));
    if (focusable) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setFocusPolicy(Qt::StrongFocus);
    } else {
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setFocusPolicy(Qt::NoFocus);
    }
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return view;
}

// Two scroll bars that move together (the external ones and the parts' hidden ones).
void couple(QScrollBar *a, QScrollBar *b)
{
    QObject::connect(a, &QScrollBar::valueChanged, b, [b](int v) {
        // Comparing first ends the echo: when b's own signal comes back, a already has the value
        // and is left alone.
        if (b->value() != v)
            b->setValue(v);
    });
    QObject::connect(b, &QScrollBar::valueChanged, a, [a](int v) {
        if (a->value() != v)
            a->setValue(v);
    });
}

// An external scroll bar follows the range of the part it drives.
void follow(QScrollBar *outside, QScrollBar *inside)
{
    // The part's hidden bar gets its range from the part's content and size. The outside bar
    // copies that range and its steps, and shows only when there is something to scroll (hi > lo).
    QObject::connect(inside, &QScrollBar::rangeChanged, outside, [outside, inside](int lo, int hi) {
        outside->setRange(lo, hi);
        outside->setPageStep(inside->pageStep());
        outside->setSingleStep(inside->singleStep());
        outside->setVisible(hi > lo);
    });
    couple(outside, inside);
}

QLabel *barCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

PivotView::PivotView(QWidget *parent)
    : QWidget(parent)
{
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->setSpacing(4);

    // Dimension toolbar: the screen's controls, then the spare dimensions.
    auto *dimensionBar = new QFrame(this);
    dimensionBar->setFrameShape(QFrame::StyledPanel);
    auto *dimensionLayout = new QHBoxLayout(dimensionBar);
    dimensionLayout->setContentsMargins(4, 2, 4, 2);
    m_dimensionBarArea = new QHBoxLayout;
    m_dimensionBarArea->setSpacing(6);
    dimensionLayout->addLayout(m_dimensionBarArea);
    // The spare zone takes the bar's remaining width, after the screen's own controls.
    m_spareZone = new PivotDimensionZone(this, PivotArea::Spare, Qt::Horizontal, dimensionBar);
    m_spareZone->setObjectName(QStringLiteral("pivotSpareZone"));
    dimensionLayout->addWidget(m_spareZone, 1);
    main->addWidget(dimensionBar);

    // Column toolbar.
    auto *columnBar = new QHBoxLayout;
    columnBar->setSpacing(6);
    auto *columnCaption = barCaption(QStringLiteral("Coluna"), this);
    columnCaption->setMinimumWidth(60);
    columnBar->addWidget(columnCaption);
    m_columnZone = new PivotDimensionZone(this, PivotArea::Columns, Qt::Horizontal, this);
    m_columnZone->setObjectName(QStringLiteral("pivotColumnZone"));
    m_columnZone->setFrameShape(QFrame::StyledPanel);
    columnBar->addWidget(m_columnZone, 1);
    main->addLayout(columnBar);

    // The grid area sits above the chart; stretch factors of 3 and 2 split the spare height when
    // the chart is shown, and neither side can be collapsed.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    auto *gridArea = new QWidget(m_splitter);
    auto *gridAreaLayout = new QHBoxLayout(gridArea);
    gridAreaLayout->setContentsMargins(0, 0, 0, 0);
    gridAreaLayout->setSpacing(4);

    // Row toolbar at the left.
    auto *rowBar = new QVBoxLayout;
    rowBar->setSpacing(4);
    rowBar->addWidget(barCaption(QStringLiteral("Linhas"), gridArea));
    m_rowZone = new PivotDimensionZone(this, PivotArea::Rows, Qt::Vertical, gridArea);
    m_rowZone->setObjectName(QStringLiteral("pivotRowZone"));
    m_rowZone->setFrameShape(QFrame::StyledPanel);
    m_rowZone->setMinimumWidth(110);
    rowBar->addWidget(m_rowZone, 1);
    gridAreaLayout->addLayout(rowBar);

    auto *gridPanel = new QFrame(gridArea);
    gridPanel->setFrameShape(QFrame::StyledPanel);
    gridPanel->setBackgroundRole(QPalette::Base);
    gridPanel->setAutoFillBackground(true);
    buildGrid(gridPanel);
    gridAreaLayout->addWidget(gridPanel, 1);

    // The chart starts hidden; setChartVisible fills it and shows it.
    m_chart = new PivotChart(m_splitter);
    m_chart->hide();
    m_splitter->addWidget(gridArea);
    m_splitter->addWidget(m_chart);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    main->addWidget(m_splitter, 1);

    // Measure toolbar: the screen's buttons, then the display mode and the chart switch.
    auto *measureBar = new QFrame(this);
    measureBar->setFrameShape(QFrame::StyledPanel);
    auto *measureLayout = new QHBoxLayout(measureBar);
    measureLayout->setContentsMargins(4, 2, 4, 2);
    m_measureBarArea = new QHBoxLayout;
    m_measureBarArea->setSpacing(6);
    measureLayout->addLayout(m_measureBarArea);
    measureLayout->addStretch(1);
    m_mode = new QComboBox(measureBar);
    for (PivotDisplayMode mode : {PivotDisplayMode::Value, PivotDisplayMode::PercentOfColumn,
                                  PivotDisplayMode::PercentOfTotal})
        m_mode->addItem(pivotModeCaption(mode), int(mode));
    auto *modeLabel = new QLabel(QStringLiteral("Exibir:"), measureBar);
    modeLabel->setBuddy(m_mode);
    measureLayout->addWidget(modeLabel);
    measureLayout->addWidget(m_mode);
    m_layoutButton = new QToolButton(measureBar);
    m_layoutButton->setText(QStringLiteral("Linhas e Colunas..."));
    m_layoutButton->setFocusPolicy(Qt::StrongFocus);
    measureLayout->addWidget(m_layoutButton);
    m_chartButton = new QToolButton(measureBar);
    m_chartButton->setText(QStringLiteral("Gráfico"));
    m_chartButton->setCheckable(true);
    m_chartButton->setFocusPolicy(Qt::StrongFocus);
    measureLayout->addWidget(m_chartButton);
    main->addWidget(measureBar);

    // Connected after the items are added, so filling the box does not call setDisplayMode.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int i) {
        setDisplayMode(PivotDisplayMode(m_mode->itemData(i).toInt()));
    });
    connect(m_chartButton, &QToolButton::toggled, this, &PivotView::setChartVisible);
    connect(m_layoutButton, &QToolButton::clicked, this, &PivotView::editLayout);
    // A drop in any of the three zones becomes a cube move at the drop position, followed by a
    // refresh.
    for (PivotDimensionZone *z : {m_spareZone, m_columnZone, m_rowZone})
        connect(z, &PivotDimensionZone::dimensionDropped, this,
                [this](int dim, PivotArea area, int position) {
                    moveDimension(dim, area, position);
                });
    // buildGrid has already created the parts, so refresh can lay out the first view.
    refresh();
}

PivotView::~PivotView() = default;

void PivotView::buildGrid(QWidget *panel)
{
    using Part = PivotGridModel::Part;
    // All six models read the same m_state, so they see a new layout only after relayout has
    // refilled it and called reload.
    m_cornerModel = new PivotGridModel(Part::Corner, &m_state, this);
    m_columnHeaderModel = new PivotGridModel(Part::ColumnHeaders, &m_state, this);
    m_rowHeaderModel = new PivotGridModel(Part::RowHeaders, &m_state, this);
    m_bodyModel = new PivotGridModel(Part::Body, &m_state, this);
    m_totalsHeaderModel = new PivotGridModel(Part::TotalsHeader, &m_state, this);
    m_totalsModel = new PivotGridModel(Part::Totals, &m_state, this);
    m_corner = makePart(m_cornerModel, panel, false);
    m_columnHeaders = makePart(m_columnHeaderModel, panel, false);
    m_rowHeaders = makePart(m_rowHeaderModel, panel, false);
    m_body = makePart(m_bodyModel, panel, true);
    m_totalsHeader = makePart(m_totalsHeaderModel, panel, false);
    m_totals = makePart(m_totalsModel, panel, true);
    m_corner->setObjectName(QStringLiteral("pivotCorner"));
    m_columnHeaders->setObjectName(QStringLiteral("pivotColumnHeaders"));
    m_rowHeaders->setObjectName(QStringLiteral("pivotRowHeaders"));
    m_body->setObjectName(QStringLiteral("pivotGrid"));
    m_totalsHeader->setObjectName(QStringLiteral("pivotTotalsHeader"));
    m_totals->setObjectName(QStringLiteral("pivotTotals"));
    m_hScroll = new QScrollBar(Qt::Horizontal, panel);
    m_vScroll = new QScrollBar(Qt::Vertical, panel);
    m_hScroll->hide();
    m_vScroll->hide();

    // Grid cells: row 0 holds the corner and column headers; row 1 the row headers, body and
    // vertical bar; row 2 the totals header and totals; row 3 the horizontal bar.
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_corner, 0, 0);
    grid->addWidget(m_columnHeaders, 0, 1);
    grid->addWidget(m_rowHeaders, 1, 0);
    grid->addWidget(m_body, 1, 1);
    grid->addWidget(m_vScroll, 1, 2);
    grid->addWidget(m_totalsHeader, 2, 0);
    grid->addWidget(m_totals, 2, 1);
    grid->addWidget(m_hScroll, 3, 1);
    // The body takes the room it needs and no more; what is left stays blank beyond it, so the
    // totals row follows the last row when the rows are few.
    grid->setRowStretch(1, 1000);
    // Row 4 and column 3 hold no widgets. Once the body reaches the maximum size fitSizes gives
    // it, the extra space falls to them at a stretch of 1 against 1000.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1000);
    grid->setColumnStretch(3, 1);

    // The outside bars drive the body. The row headers follow it vertically, and the column
    // headers and totals row follow it horizontally, so frozen parts scroll only along their free
    // axis.
    follow(m_vScroll, m_body->verticalScrollBar());
    follow(m_hScroll, m_body->horizontalScrollBar());
    couple(m_body->verticalScrollBar(), m_rowHeaders->verticalScrollBar());
    couple(m_body->horizontalScrollBar(), m_columnHeaders->horizontalScrollBar());
    couple(m_body->horizontalScrollBar(), m_totals->horizontalScrollBar());

    // Only the two focusable parts activate cells: Enter through eventFilter, and a double click
    // through this connection.
    for (QTableView *v : {m_body, m_totals}) {
        v->installEventFilter(this);
        auto *model = static_cast<PivotGridModel *>(v->model());
        // The lambda captures each view's own model, so activate maps the index through the part
        // it came from.
        connect(v, &QTableView::doubleClicked, this,
                [this, model](const QModelIndex &index) { activate(model, index); });
    }
    // Clicking one of the two parts clears the other's selection, so one cell is current.
    connect(m_body->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_totals->selectionModel()->clearSelection();
            });
    connect(m_totals->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_body->selectionModel()->clearSelection();
            });
}

PivotDimensionButton *PivotView::dimensionButton(int dim) const
{
    // Returns null for any index outside the buttons created so far.
    return dim >= 0 && dim < m_buttons.size() ? m_buttons[dim] : nullptr;
}

PivotDimensionZone *PivotView::zone(PivotArea area) const
{
    switch (area) {
    case PivotArea::Rows: return m_rowZone;
    case PivotArea::Columns: return m_columnZone;
    case PivotArea::Spare: return m_spareZone;
    }
    return nullptr;
}

void PivotView::syncButtons()
{
    // Buttons are created only for new dimensions, with a button's position equal to its dimension
    // index, and none are removed. Each zone then gets the buttons of its dimensions in the cube's
    // order.
    while (m_buttons.size() < m_cube.dimensionCount()) {
        const int dim = int(m_buttons.size());
        auto *b = new PivotDimensionButton(this, dim, m_cube.dimension(dim).caption, m_spareZone);
        connect(b, &PivotDimensionButton::menuRequested, this, &PivotView::showDimensionMenu);
        m_buttons.append(b);
    }
    auto buttonsOf = [this](const QVector<int> &dims) {
        QVector<PivotDimensionButton *> out;
        for (int d : dims)
            out.append(m_buttons[d]);
        return out;
    };
    m_spareZone->setButtons(buttonsOf(m_cube.spareDimensions()));
    m_columnZone->setButtons(buttonsOf(m_cube.columnDimensions()));
    m_rowZone->setButtons(buttonsOf(m_cube.rowDimensions()));
    // A button's filtered mark changes only when it differs from the cube's.
    for (int d = 0; d < m_buttons.size(); ++d)
        if (m_buttons[d]->isFiltered() != m_cube.isFiltered(d))
            m_buttons[d]->setFiltered(m_cube.isFiltered(d));
}

void PivotView::refresh()
{
    syncButtons();
    relayout();
}

void PivotView::relayout()
{
    m_state.cube = &m_cube;
    const QVector<int> rowVisible = pivotVisibleLines(m_cube, PivotArea::Rows, m_state.options);
    m_state.columns = pivotVisibleLines(m_cube, PivotArea::Columns, m_state.options);
    m_state.bodyRows = rowVisible;
    m_state.totalRow = -1;
    // When the last visible row line is the total, it leaves the body and becomes the frozen
    // totals row. The row headers below are therefore built from the body rows only.
    if (!rowVisible.isEmpty()
        && m_cube.rowLines()[rowVisible.last()].kind == PivotLineKind::Total) {
        m_state.totalRow = rowVisible.last();
        m_state.bodyRows.removeLast();
    }
    m_state.headerRows = std::max(1, int(m_cube.columnDimensions().size()));
    m_state.headerColumns = std::max(1, int(m_cube.rowDimensions().size()));
    m_state.corner = pivotCorner(m_cube);
    m_state.columnHeaders = pivotAxisHeaders(m_cube, PivotArea::Columns, m_state.columns,
                                             m_state.options.rowTotalCaption);
    m_state.rowHeaders = pivotAxisHeaders(m_cube, PivotArea::Rows, m_state.bodyRows,
                                          m_state.options.columnTotalCaption);

    const std::array<QTableView *, 6> parts{m_corner, m_columnHeaders, m_rowHeaders,
                                            m_body, m_totalsHeader, m_totals};
    for (QTableView *v : parts) {
        auto *model = static_cast<PivotGridModel *>(v->model());
        model->reload();
        // Old spans would otherwise stay on cells that now belong to different lines.
        v->clearSpans();
        for (const QRect &s : model->spans())
            v->setSpan(s.y(), s.x(), s.height(), s.width());
    }
    // Sizes come after the reload, because fitSizes measures the state just rebuilt.
    fitSizes();
    // The chart is rebuilt only while it is shown or its button is checked.
    if (m_chart->isVisible() || m_chartButton->isChecked())
        m_chart->setData(chartData());
    emit viewChanged();
}

// Column widths from the texts, the same widths on the parts that sit one above the other, and
// each part no larger than its content.
void PivotView::fitSizes()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font()), fmBold(bold);
    // One row height for every part keeps body rows level with their row headers.
    const int rowHeight = fm.height() + 8;
    const int nCols = int(m_state.columns.size());
    const int nRows = int(m_state.bodyRows.size());

    // The widest value of a column is its largest or its smallest one.
    QVector<int> columnAt(m_cube.columnLines().size(), -1), rowShown(m_cube.rowLines().size(), 0);
    for (int j = 0; j < nCols; ++j)
        columnAt[m_state.columns[j]] = j;
    for (int r : std::as_const(m_state.bodyRows))
        rowShown[r] = 1;
    if (m_state.totalRow >= 0)
        rowShown[m_state.totalRow] = 1;
    struct Extreme
    {
        PivotCellValue low, high;
        double lowShown = 0, highShown = 0;
    };
    QVector<Extreme> extremes(nCols);
    // Only two texts per column get measured, not every cell, which matters on long grids.
    m_cube.forEachCell([&](int r, int c, const PivotCellValue &v) {
        const int j = columnAt[c];
        if (j < 0 || !rowShown[r])
            return;
        const double shown = m_cube.displayValue(r, c, m_state.options.mode);
        Extreme &e = extremes[j];
        if (e.high.isEmpty() || shown > e.highShown) {
            e.high = v;
            e.highShown = shown;
        }
        if (e.low.isEmpty() || shown < e.lowShown) {
            e.low = v;
            e.lowShown = shown;
        }
    });

    // Data columns start at 56 pixels. They widen for single-column headers and both extremes,
    // measured in bold, then are capped at kMaxDataColumnWidth.
    QVector<int> dataWidths(nCols, 56);
    for (int j = 0; j < nCols; ++j) {
        int &w = dataWidths[j];
        for (int level = 0; level < m_state.headerRows; ++level) {
            const PivotHeaderCell &h = m_state.columnHeaders[level][j];
            if (!h.covered && h.lineSpan == 1)
                w = std::max(w, fmBold.horizontalAdvance(h.text) + kCellPadding);
        }
        const Extreme &e = extremes[j];
        // A column without cells has empty extremes; pivotValueText then gives "", so only the
        // padding counts.
        for (const auto &[v, shown] : {std::pair{e.low, e.lowShown}, std::pair{e.high, e.highShown}})
            w = std::max(w, fmBold.horizontalAdvance(pivotValueText(v, shown, m_state.options.mode))
                                + kCellPadding);
        w = std::min(w, kMaxDataColumnWidth);
    }
    // A header over several columns gets its room from the last of them.
    for (int level = 0; level < m_state.headerRows; ++level)
        for (int j = 0; j < nCols; ++j) {
            const PivotHeaderCell &h = m_state.columnHeaders[level][j];
            if (h.covered || h.lineSpan == 1)
                continue;
            int sum = 0;
            // Example: two columns of 100 under a header needing 260 give the second column 160.
            for (int k = j; k < j + h.lineSpan; ++k)
                sum += dataWidths[k];
            const int need = std::min(fmBold.horizontalAdvance(h.text) + kCellPadding,
                                      kMaxHeaderColumnWidth * 2);
            if (need > sum)
                dataWidths[j + h.lineSpan - 1] += need - sum;
        }

    const int hc = m_state.headerColumns;
    // Nested rows repeat their inner names under every outer member: each distinct name is
    // measured once (shaping a text is what a long grid's layout spends its time on).
    QHash<QString, int> advances;
    auto advance = [&](const QString &text) {
        auto it = advances.constFind(text);
        if (it == advances.cend())
            it = advances.insert(text, fmBold.horizontalAdvance(text));
        return *it;
    };
    // Header columns start at 60 pixels. They grow for row headers that span one level and for the
    // row-dimension caption over them in the corner's last row, up to kMaxHeaderColumnWidth.
    QVector<int> headerWidths(hc, 60);
    for (int level = 0; level < hc; ++level) {
        int &w = headerWidths[level];
        for (int i = 0; i < nRows; ++i) {
            const PivotHeaderCell &h = m_state.rowHeaders[level][i];
            if (!h.covered && h.levelSpan == 1)
                w = std::max(w, advance(h.text) + kCellPadding);
        }
        w = std::max(w, fmBold.horizontalAdvance(m_state.corner.last()[level].text) + kCellPadding);
        w = std::min(w, kMaxHeaderColumnWidth);
    }
    // Grows the last header column until all header columns together fit a text that spans them.
    auto widen = [&](const QString &text) {
        const int need = std::min(fmBold.horizontalAdvance(text) + kCellPadding,
                                  kMaxHeaderColumnWidth * 2);
        int sum = 0;
        for (int w : std::as_const(headerWidths))
            sum += w;
        if (need > sum)
            headerWidths.last() += need - sum;
    };
    // The totals row's caption and the corner's column-dimension captions each span every header
    // column.
    widen(m_state.options.columnTotalCaption);
    for (int r = 0; r + 1 < m_state.headerRows; ++r)
        widen(m_state.corner[r][0].text);
    // Subtotal captions spanning inner levels widen the last column they cover, capped at one
    // kMaxHeaderColumnWidth.
    for (int i = 0; i < nRows; ++i)
        for (int level = 0; level < hc; ++level) {
            const PivotHeaderCell &h = m_state.rowHeaders[level][i];
            if (h.covered || h.levelSpan == 1)
                continue;
            int sum = 0;
            for (int k = level; k < level + h.levelSpan; ++k)
                sum += headerWidths[k];
            const int need = std::min(advance(h.text) + kCellPadding, kMaxHeaderColumnWidth);
            if (need > sum)
                headerWidths[level + h.levelSpan - 1] += need - sum;
        }

    int dataWidth = 0, headerWidth = 0;
    // Parts stacked one above the other get the same column widths, so their cells line up.
    for (QTableView *v : {m_columnHeaders, m_body, m_totals})
        for (int j = 0; j < nCols; ++j)
            v->setColumnWidth(j, dataWidths[j]);
    for (int w : std::as_const(dataWidths))
        dataWidth += w;
    for (QTableView *v : {m_corner, m_rowHeaders, m_totalsHeader})
        for (int c = 0; c < hc; ++c)
            v->setColumnWidth(c, headerWidths[c]);
    for (int w : std::as_const(headerWidths))
        headerWidth += w;
    for (QTableView *v : {m_corner, m_columnHeaders, m_rowHeaders, m_body, m_totalsHeader, m_totals})
        v->verticalHeader()->setDefaultSectionSize(rowHeight);

    const int headerHeight = m_state.headerRows * rowHeight;
    const int bodyHeight = nRows * rowHeight;
    const int totalsHeight = m_state.totalRow >= 0 ? rowHeight : 0;
    m_corner->setFixedSize(headerWidth, headerHeight);
    m_columnHeaders->setFixedHeight(headerHeight);
    // Maximum, not fixed, sizes let a small grid end at its last column and row, with blank space
    // beyond.
    m_columnHeaders->setMaximumWidth(dataWidth);
    m_rowHeaders->setFixedWidth(headerWidth);
    m_rowHeaders->setMaximumHeight(bodyHeight);
    m_body->setMaximumSize(dataWidth, bodyHeight);
    m_totalsHeader->setFixedSize(headerWidth, totalsHeight);
    m_totals->setFixedHeight(totalsHeight);
    m_totals->setMaximumWidth(dataWidth);
    // Without a totals row, its two parts are hidden; without body rows, the body and row headers
    // are hidden too.
    m_totalsHeader->setVisible(totalsHeight > 0);
    m_totals->setVisible(totalsHeight > 0);
    m_rowHeaders->setVisible(nRows > 0);
    m_body->setVisible(nRows > 0);
}

bool PivotView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_body || watched == m_totals)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter or Return activates the current cell and is consumed, so the view does not handle
        // it too.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *view = static_cast<QTableView *>(watched);
            activate(static_cast<PivotGridModel *>(view->model()), view->currentIndex());
            return true;
        }
        // Down from the last row of the grid reaches the totals row, and Up comes back.
        if (watched == m_body && key->key() == Qt::Key_Down && m_totals->isVisible()
            && m_body->currentIndex().row() == m_bodyModel->rowCount() - 1) {
            m_totals->setFocus();
            // The column is kept when moving between the body and the totals row.
            m_totals->setCurrentIndex(m_totalsModel->index(0, m_body->currentIndex().column()));
            return true;
        }
        // Up from the totals row goes back only when the body has rows.
        if (watched == m_totals && key->key() == Qt::Key_Up && m_bodyModel->rowCount() > 0) {
            m_body->setFocus();
            m_body->setCurrentIndex(m_bodyModel->index(m_bodyModel->rowCount() - 1,
                                                       m_totals->currentIndex().column()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PivotView::activate(const PivotGridModel *model, const QModelIndex &index)
{
    // Any index outside the body and the totals row, invalid ones included, gives (-1, -1) and
    // emits nothing.
    const auto [row, column] = model->cubeLines(index);
    if (row < 0 || column < 0)
        return;
    emit cellActivated(m_cube.cellRef(row, column));
}

void PivotView::showDimensionMenu(PivotDimensionButton *button)
{
    const int dim = button->dimension();
    const PivotArea area = m_cube.area(dim);
    auto *menu = new QMenu(this);
    // The menu is built for each request and deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("pivotDimensionMenu"));
    // The move runs after the menu has closed, and the focus stays on the moved button.
    auto later = [this, button](std::function<void()> action) {
        return [this, button, action] {
            QTimer::singleShot(0, this, [button, action] {
                action();
                button->setFocus(Qt::OtherFocusReason);
            });
        };
    };
    QAction *toRows = menu->addAction(QStringLiteral("Mover para Linhas"));
    // Each move entry is disabled for the area the dimension is already in.
    toRows->setEnabled(area != PivotArea::Rows);
    connect(toRows, &QAction::triggered, this,
            later([this, dim] { moveDimension(dim, PivotArea::Rows); }));
    QAction *toColumns = menu->addAction(QStringLiteral("Mover para Colunas"));
    toColumns->setEnabled(area != PivotArea::Columns);
    connect(toColumns, &QAction::triggered, this,
            later([this, dim] { moveDimension(dim, PivotArea::Columns); }));
    QAction *remove = menu->addAction(QStringLiteral("Remover"));
    remove->setEnabled(area != PivotArea::Spare);
    connect(remove, &QAction::triggered, this,
            later([this, dim] { moveDimension(dim, PivotArea::Spare); }));
    menu->addSeparator();
    QAction *choose = menu->addAction(QStringLiteral("Selecionar Itens..."));
    connect(choose, &QAction::triggered, this, later([this, dim] { editFilter(dim); }));
    // Clears the dimension's filter; enabled only while the dimension is filtered.
    QAction *noFilter = menu->addAction(QStringLiteral("Filtrar"));
    noFilter->setToolTip(QStringLiteral("Mostra de novo todos os itens"));
    noFilter->setEnabled(m_cube.isFiltered(dim));
    connect(noFilter, &QAction::triggered, this, later([this, dim] { clearFilter(dim); }));
    // Pops up just below the button.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void PivotView::moveDimension(int dim, PivotArea area, int position)
{
    // Each cube change is followed by refresh, since it can change both the buttons and the
    // layout.
    m_cube.moveDimension(dim, area, position);
    refresh();
}

void PivotView::setExcludedMembers(int dim, const QSet<QString> &excluded)
{
    m_cube.setExcludedMembers(dim, excluded);
    refresh();
}

void PivotView::clearFilter(int dim)
{
    m_cube.clearFilter(dim);
    refresh();
}

bool PivotView::editFilter(int dim)
{
    const auto excluded = PivotFilterDialog::run(this, m_cube.dimension(dim).caption,
                                                 m_cube.memberNamesInOrder(dim),
                                                 m_cube.excludedMembers(dim));
    // An empty result means the dialog was cancelled; the cube stays as it was.
    if (!excluded)
        return false;
    setExcludedMembers(dim, *excluded);
    return true;
}

bool PivotView::editLayout()
{
    // A cancelled dialog leaves the cube and the view untouched.
    if (!PivotLayoutDialog::run(this, m_cube))
        return false;
    refresh();
    return true;
}

void PivotView::setDisplayMode(PivotDisplayMode mode)
{
    // With the combo out of step, setting its index triggers a nested call that stores the mode
    // and lays out. This call then stops at the equality check.
    const int index = m_mode->findData(int(mode));
    if (m_mode->currentIndex() != index)
        m_mode->setCurrentIndex(index); // comes back here through the signal
    if (m_state.options.mode == mode)
        return;
    m_state.options.mode = mode;
    relayout();
}

void PivotView::setRowTotalsVisible(bool visible)
{
    // Lays out again even when the flag has not changed.
    m_state.options.showRowTotals = visible;
    relayout();
}

void PivotView::setColumnTotalsVisible(bool visible)
{
    m_state.options.showColumnTotals = visible;
    relayout();
}

void PivotView::setChartVisible(bool visible)
{
    // The data is filled before the chart is shown. When the button's toggled signal calls back
    // with the same value, the check below ends the loop.
    if (visible)
        m_chart->setData(chartData());
    m_chart->setVisible(visible);
    if (m_chartButton->isChecked() != visible)
        m_chartButton->setChecked(visible);
}

// Reports the button's state, which can be set before the chart widget is actually shown.
bool PivotView::isChartVisible() const { return m_chartButton->isChecked(); }

// Built from the cube on each call; neither the chart data nor the table is kept in m_state.
PivotChartData PivotView::chartData() const { return buildPivotChartData(m_cube, m_state.options); }

QImage PivotView::chartImage(const QSize &size) const { return PivotChart::render(chartData(), size); }

PivotTable PivotView::table() const { return buildPivotTable(m_cube, m_state.options); }
