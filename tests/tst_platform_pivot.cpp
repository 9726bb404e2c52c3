/*
 * Tests the pivot cube and everything built from it. PivotCube collects facts, each a member name
 * for each of four dimensions plus an amount in cents, lays the dimensions out on rows, columns or
 * spare, excludes members by name, and answers cells, totals and the facts behind each cell.
 * buildPivotTable turns the cube into a table of cell texts with spans, which lines() flattens for
 * comparison, and exportPivotToHtml writes that table with a chart image. PivotView shows the cube
 * and is driven here through keyboard, menus, modal dialogs, drag and drop and mouse. Facts come
 * from a compact text form parsed by parseFacts or from a seeded random generator, and the
 * expected sums are worked out from those facts directly.
 */
#include "platform/pivot/PivotChart.h"
#include "platform/pivot/PivotCube.h"
#include "platform/pivot/PivotDimensionButton.h"
#include "platform/pivot/PivotExport.h"
#include "platform/pivot/PivotFilterDialog.h"
#include "platform/pivot/PivotLayoutDialog.h"
#include "platform/pivot/PivotTable.h"
#include "platform/pivot/PivotView.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Lets PivotDisplayMode be used as a QTest data column.
Q_DECLARE_METATYPE(PivotDisplayMode)

namespace {

// These indices match the order in which defineDimensions adds the dimensions, so Atividade is 0
// and Grupo is 3.
enum { Atividade, Mes, Fornecedor, Grupo };

// The first text is the name that dimensionIndex and PivotMemberRef use (note the lower-case
// "fornecedor"), the second is the header caption, and the last is the member that gathers empty
// or blank values. Mes keeps months in the order they first appear, while the others sort by name.
void defineDimensions(PivotCube &cube)
{
    cube.addDimension({"Atividade", "ATIVIDADE", PivotMemberOrder::ByName, "SEM ATIVIDADE"});
    cube.addDimension({"Mes", "MES", PivotMemberOrder::FirstMet, "SEM DATA"});
    cube.addDimension({"fornecedor", "FORNECEDOR", PivotMemberOrder::ByName, "SEM FORNECEDOR"});
    cube.addDimension({"Grupo", "GRUPO", PivotMemberOrder::ByName, "SEM GRUPO"});
}

struct Fact
{
    // Values are in dimension order and may be fewer than four; memberOf treats a missing one as
    // empty.
    QStringList values; // atividade, mes, fornecedor, grupo
    // May be zero or negative.
    qint64 cents;
};

// "ATIVIDADE|MES|FORNECEDOR|GRUPO|cents; ..." with empty fields for missing names and
// "<blank>" for a name of spaces only.
QVector<Fact> parseFacts(const QString &text)
{
    QVector<Fact> out;
    for (const QString &item : text.split(';', Qt::SkipEmptyParts)) {
        // Empty fields between bars are kept, so "A|Janeiro 2007|||100" gives five fields.
        QStringList f = item.trimmed().split('|');
        for (QString &field : f)
            if (field == QLatin1String("<blank>"))
                field = QStringLiteral("   ");
        // mid(0, 4) takes the names and value(4) takes the cents, which become 0 when the field is
        // absent. For example, "A|Janeiro 2007|||100" gives {"A", "Janeiro 2007", "", ""} and 100.
        out.append({f.mid(0, 4), f.value(4).toLongLong()});
    }
    return out;
}

void load(PivotCube &cube, const QVector<Fact> &facts)
{
    // Replaces earlier facts; filterSurvivesReload relies on layout and exclusions staying in
    // place across this call.
    cube.clearFacts();
    for (const Fact &f : facts)
        cube.addFact(f.values, f.cents);
}

QVector<int> dims(const PivotCube &cube, const QStringList &names)
{
    QVector<int> out;
    for (const QString &n : names)
        out.append(cube.dimensionIndex(n));
    return out;
}

// The table as lines of cells separated by "|"; cells inside another's span are empty.
QStringList lines(const PivotTable &table)
{
    QStringList out;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells.append(table.cell(r, c).covered ? QString() : table.cell(r, c).text);
        out.append(cells.join('|'));
    }
    return out;
}

QVector<Fact> randomFacts(int count, quint32 seed)
{
    // A fixed seed makes the random facts the same on every run.
    QRandomGenerator rng(seed);
    const QStringList ativ = {"SAUDE", "EDUCACAO", "OBRAS", "ÁGUA", "", "CULTURA"};
    const QStringList mes = {"Dezembro 2006", "Janeiro 2007", "Fevereiro 2007", "Março 2007"};
    const QStringList forn = {"ACME LTDA", "BETA SA", "", "GAMA ME"};
    const QStringList grupo = {"G1", "G2", ""};
    QVector<Fact> out;
    for (int i = 0; i < count; ++i)
        out.append({{ativ[rng.bounded(int(ativ.size()))], mes[i * int(mes.size()) / count],
                     forn[rng.bounded(int(forn.size()))], grupo[rng.bounded(int(grupo.size()))]},
                    qint64(rng.bounded(200001)) - 50000});
    return out;
}

// The name a fact carries in the cube: its own or the dimension's empty member.
QString memberOf(const PivotCube &cube, const Fact &f, int dim)
{
    const QString v = f.values.value(dim);
    // Spaces alone count as empty, just as "<blank>" ends up under SEM ATIVIDADE in the cube.
    return v.trimmed().isEmpty() ? cube.dimension(dim).emptyMember : v;
}

} // namespace

class TestPivot : public QObject
{
    Q_OBJECT

    std::unique_ptr<PivotView> view;

    // Replaces any earlier view. refresh builds the widgets from the cube once it is loaded and
    // laid out, and the keyboard tests need an active window, so failing to get one only warns.
    PivotView *showView(const QVector<Fact> &facts, const QVector<int> &rows,
                        const QVector<int> &cols, QSize size = QSize(1000, 600))
    {
        view = std::make_unique<PivotView>();
        defineDimensions(view->cube());
        load(view->cube(), facts);
        view->cube().setLayout(rows, cols);
        view->refresh();
        view->resize(size);
        view->show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()))
            qWarning("window not active");
        return view.get();
    }

    // Opens a dimension button's menu from the keyboard: focus the button, press Space, then wait
    // for the active popup. Returns null if any wait runs out.
    static QMenu *openMenu(PivotDimensionButton *button)
    {
        // Offscreen, the window stays inactive after an earlier popup closed.
        QWidget *window = button->window();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window))
                return nullptr;
        }
        button->setFocus();
        if (!QTest::qWaitFor([&] { return button->hasFocus(); }))
            return nullptr;
        QTest::keyClick(button, Qt::Key_Space);
        QMenu *menu = nullptr;
        (void)QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        return menu;
    }

    // Walks the menu with the arrow keys to the command and presses Enter.
    static bool choose(QMenu *menu, const QString &text)
    {
        // Each Down moves the highlighted action; the search gives up after ten presses and
        // returns false.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() && menu->activeAction()->text() == text) {
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
        }
        return false;
    }

    static QStringList columnHeaderTexts(const PivotView *v, int level)
    {
        QStringList out;
        // Each level is one model row of the column headers, holding one text per grid column.
        const QAbstractItemModel *m = v->columnHeaders()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            out.append(m->index(level, c).data().toString());
        return out;
    }

private slots:
    // --- the cube laid out, as the table every exporter walks

    void layout_data()
    {
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<PivotDisplayMode>("mode");
        QTest::addColumn<QString>("excluded"); // "Dim=member,member;Dim=member"
        QTest::addColumn<QStringList>("expected");

        const QStringList byMonth = {"Atividade"}, months = {"Mes"};
        // Most rows below show plain sums, in cents written with a decimal comma.
        const auto value = PivotDisplayMode::Value;

        // A's 1000 and -1000 add to 0, shown as "0"; A has no February fact, so that cell is
        // blank; and the column total is 0 + (-2,50).
        QTest::newRow("zero and negative sums")
            << "A|Janeiro 2007|||1000; A|Janeiro 2007|||-1000; B|Janeiro 2007|||-250;"
               "B|Fevereiro 2007|||0"
            << byMonth << months << value << QString()
            << QStringList{"ATIVIDADE|Janeiro 2007|Fevereiro 2007|Total por Linhas",
                           "A|0||0",
                           "B|-2,50|0|-2,50",
                           "Total por Colunas|-2,50|0|-2,50"};
        // In first-met order Dezembro 2006 comes first, where sorting by name would not put it
        // there.
        QTest::newRow("months as first met across a year end")
            << "A|Dezembro 2006|||100; A|Janeiro 2007|||200; B|Fevereiro 2007|||300;"
               "A|Fevereiro 2007|||5"
            << byMonth << months << value << QString()
            << QStringList{"ATIVIDADE|Dezembro 2006|Janeiro 2007|Fevereiro 2007|Total por Linhas",
                           "A|1,00|2,00|0,05|3,05",
                           "B|||3,00|3,00",
                           "Total por Colunas|1,00|2,00|3,05|6,05"};
        // An empty name and one of spaces both land in SEM ATIVIDADE (50+25 = 0,75), and the fact
        // with no month lands in SEM DATA.
        QTest::newRow("empty values under the SEM member")
            << "|Janeiro 2007|||50; <blank>|Janeiro 2007|||25; SAUDE||||10"
            << byMonth << months << value << QString()
            << QStringList{"ATIVIDADE|Janeiro 2007|SEM DATA|Total por Linhas",
                           "SAUDE||0,10|0,10",
                           "SEM ATIVIDADE|0,75||0,75",
                           "Total por Colunas|0,75|0,10|0,85"};
        // Two names that share their first 20 characters still make two rows.
        QTest::newRow("names alike in their first 20 characters stay apart")
            << "MATERIAL DE CONSUMO ESCOLAR|Janeiro 2007|||100;"
               "MATERIAL DE CONSUMO ESPORTIVO E DE LAZER PARA A JUVENTUDE|Janeiro 2007|||200"
            << byMonth << months << value << QString()
            << QStringList{"ATIVIDADE|Janeiro 2007|Total por Linhas",
                           "MATERIAL DE CONSUMO ESCOLAR|1,00|1,00",
                           "MATERIAL DE CONSUMO ESPORTIVO E DE LAZER PARA A JUVENTUDE|2,00|2,00",
                           "Total por Colunas|3,00|3,00"};
        // The accented Á sorts among the A words: AGRICULTURA before ÁGUA because R comes before
        // U.
        QTest::newRow("by name in Portuguese order, accents included")
            << "BANCO|Janeiro 2007|||1; ÁGUA|Janeiro 2007|||2; AGRICULTURA|Janeiro 2007|||3"
            << byMonth << months << value << QString()
            << QStringList{"ATIVIDADE|Janeiro 2007|Total por Linhas", "AGRICULTURA|0,03|0,03",
                           "ÁGUA|0,02|0,02", "BANCO|0,01|0,01", "Total por Colunas|0,06|0,06"};
        // The outer member G1 appears only on its first line, a "Total G1" line follows its
        // members, and that label spans both header columns, which leaves the next cell blank.
        QTest::newRow("nested rows with subtotals of the outer member")
            << "A|Janeiro 2007||G1|100; A|Fevereiro 2007||G1|200; B|Janeiro 2007||G1|300;"
               "C|Fevereiro 2007||G2|400"
            << QStringList{"Grupo", "Atividade"} << months << value << QString()
            << QStringList{"GRUPO|ATIVIDADE|Janeiro 2007|Fevereiro 2007|Total por Linhas",
                           "G1|A|1,00|2,00|3,00",
                           "|B|3,00||3,00",
                           "Total G1||4,00|2,00|6,00",
                           "G2|C||4,00|4,00",
                           "Total G2|||4,00|4,00",
                           "Total por Colunas||4,00|6,00|10,00"};
        // Two header lines: FORNECEDOR above ATIVIDADE in the first column, then each supplier
        // spanning its months, followed by its own total column.
        QTest::newRow("nested columns with subtotals of the outer member")
            << "A|Janeiro 2007|F1||100; A|Fevereiro 2007|F1||200; B|Janeiro 2007|F2||300"
            << byMonth << QStringList{"fornecedor", "Mes"} << value << QString()
            << QStringList{"FORNECEDOR|F1||Total F1|F2|Total F2|Total por Linhas",
                           "ATIVIDADE|Janeiro 2007|Fevereiro 2007||Janeiro 2007||",
                           "A|1,00|2,00|3,00|||3,00",
                           "B||||3,00|3,00|3,00",
                           "Total por Colunas|1,00|2,00|3,00|3,00|3,00|6,00"};
        // Excluding B removes its row and its 2,00 from every total.
        QTest::newRow("filtered members leave rows and totals")
            << "A|Janeiro 2007|||100; B|Janeiro 2007|||200; C|Fevereiro 2007|||400"
            << byMonth << months << value << QString("Atividade=B")
            << QStringList{"ATIVIDADE|Janeiro 2007|Fevereiro 2007|Total por Linhas",
                           "A|1,00||1,00", "C||4,00|4,00", "Total por Colunas|1,00|4,00|5,00"};
        // With C excluded, Fevereiro 2007 has no facts left, so its column goes too.
        QTest::newRow("a column left without facts disappears")
            << "A|Janeiro 2007|||100; B|Janeiro 2007|||200; C|Fevereiro 2007|||400"
            << byMonth << months << value << QString("Atividade=C")
            << QStringList{"ATIVIDADE|Janeiro 2007|Total por Linhas", "A|1,00|1,00",
                           "B|2,00|2,00", "Total por Colunas|3,00|3,00"};
        // Fornecedor is on neither axis, yet excluding F2 drops A's 200 and B's 400, which leaves
        // only 1,00.
        QTest::newRow("a filter on a spare dimension still counts")
            << "A|Janeiro 2007|F1||100; A|Janeiro 2007|F2||200; B|Fevereiro 2007|F2||400"
            << byMonth << months << value << QString("fornecedor=F2")
            << QStringList{"ATIVIDADE|Janeiro 2007|Total por Linhas", "A|1,00|1,00",
                           "Total por Colunas|1,00|1,00"};
        // With no column dimension only the row total column remains.
        QTest::newRow("no dimension on the columns")
            << "A|Janeiro 2007|||100; B|Fevereiro 2007|||250"
            << byMonth << QStringList() << value << QString()
            << QStringList{"ATIVIDADE|Total por Linhas", "A|1,00", "B|2,50",
                           "Total por Colunas|3,50"};

        // Sums are A 100,00 and B 300,00 in January, A 50,00 and B 0 in February, for a grand
        // total of 450,00.
        const QString shares = "A|Janeiro 2007|||10000; B|Janeiro 2007|||30000;"
                               "A|Fevereiro 2007|||5000; B|Fevereiro 2007|||0";
        // January: 10000/40000 = 25 and 30000/40000 = 75; February: A has all of 5000, B's 0 shows
        // "0"; A's row total is 15000/45000 = 33,3333.
        QTest::newRow("Percentual Por Mês: share of the column's total")
            << shares << byMonth << months << PivotDisplayMode::PercentOfColumn << QString()
            << QStringList{"ATIVIDADE|Janeiro 2007|Fevereiro 2007|Total por Linhas",
                           "A|25,00|100,00|33,3333", "B|75,00|0|66,6667",
                           "Total por Colunas|100,00|100,00|100,00"};
        // Each cell is divided by 45000: 10000 gives 22,2222, 30000 gives 66,6667, 5000 gives
        // 11,1111, and the January column gives 88,8889.
        QTest::newRow("Percentual: share of the grand total")
            << shares << byMonth << months << PivotDisplayMode::PercentOfTotal << QString()
            << QStringList{"ATIVIDADE|Janeiro 2007|Fevereiro 2007|Total por Linhas",
                           "A|22,2222|11,1111|33,3333", "B|66,6667|0|66,6667",
                           "Total por Colunas|88,8889|11,1111|100,00"};
    }

    void layout()
    {
        QFETCH(QString, facts);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, columns);
        QFETCH(PivotDisplayMode, mode);
        QFETCH(QString, excluded);
        QFETCH(QStringList, expected);

        PivotCube cube;
        defineDimensions(cube);
        load(cube, parseFacts(facts));
        cube.setLayout(dims(cube, rows), dims(cube, columns));
        // The text "Dim=member,member;Dim=member" becomes one set of excluded member names per
        // dimension.
        for (const QString &part : excluded.split(';', Qt::SkipEmptyParts)) {
            const QStringList kv = part.split('=');
            const QStringList names = kv[1].split(',');
            cube.setExcludedMembers(cube.dimensionIndex(kv[0]), QSet<QString>(names.begin(), names.end()));
        }
        // Only the display mode is set; every other option keeps its default.
        PivotViewOptions options;
        options.mode = mode;
        QCOMPARE(lines(buildPivotTable(cube, options)), expected);
    }

    // Re-laying out the same facts again and again gives what a fresh cube gives.
    void relayoutKeepsNoState()
    {
        const QVector<Fact> facts = randomFacts(300, 7);
        PivotCube moved;
        defineDimensions(moved);
        load(moved, facts);
        moved.setLayout({Atividade}, {Mes});
        // Lines are computed for the in-between layouts before the final comparison with a fresh
        // cube.
        moved.rowLines();
        // After these moves the layout is rows {Grupo, Atividade} and columns {Fornecedor}, with
        // Mes spare, the same as the fresh cube's layout.
        moved.moveDimension(Grupo, PivotArea::Rows, 0);
        moved.moveDimension(Mes, PivotArea::Spare);
        moved.moveDimension(Fornecedor, PivotArea::Columns);
        moved.setExcludedMembers(Mes, {"Janeiro 2007"});
        moved.rowLines();
        // Clearing the month exclusion must leave totals as if it had never been set.
        moved.clearFilter(Mes);

        PivotCube fresh;
        defineDimensions(fresh);
        load(fresh, facts);
        fresh.setLayout({Grupo, Atividade}, {Fornecedor});
        QCOMPARE(moved.rowDimensions(), fresh.rowDimensions());
        QCOMPARE(lines(buildPivotTable(moved, {})), lines(buildPivotTable(fresh, {})));
    }

    void moveDimensionPositions_data()
    {
        QTest::addColumn<int>("dim");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("position");
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<QVector<int>>("columns");
        // From rows {Grupo, Atividade}, columns {Mes}.
        QTest::newRow("spare to rows, first") << int(Fornecedor) << int(PivotArea::Rows) << 0
                                              << QVector<int>{Fornecedor, Grupo, Atividade}
                                              << QVector<int>{Mes};
        // -1 appends at the end of the area.
        QTest::newRow("spare to rows, last") << int(Fornecedor) << int(PivotArea::Rows) << -1
                                             << QVector<int>{Grupo, Atividade, Fornecedor}
                                             << QVector<int>{Mes};
        // From {Grupo, Atividade}, position 2 puts Grupo after Atividade.
        QTest::newRow("within rows, outer to after the inner")
            << int(Grupo) << int(PivotArea::Rows) << 2 << QVector<int>{Atividade, Grupo}
            << QVector<int>{Mes};
        // Grupo leaves the rows and goes in ahead of Mes on the columns.
        QTest::newRow("rows to columns, before the month")
            << int(Grupo) << int(PivotArea::Columns) << 0 << QVector<int>{Atividade}
            << QVector<int>{Grupo, Mes};
        // The columns are left empty.
        QTest::newRow("columns to spare") << int(Mes) << int(PivotArea::Spare) << -1
                                          << QVector<int>{Grupo, Atividade} << QVector<int>{};
    }

    void moveDimensionPositions()
    {
        QFETCH(int, dim);
        QFETCH(int, area);
        QFETCH(int, position);
        QFETCH(QVector<int>, rows);
        QFETCH(QVector<int>, columns);
        PivotCube cube;
        defineDimensions(cube);
        cube.setLayout({Grupo, Atividade}, {Mes});
        cube.moveDimension(dim, PivotArea(area), position);
        QCOMPARE(cube.rowDimensions(), rows);
        QCOMPARE(cube.columnDimensions(), columns);
        // The first row dimension must not also be listed as spare; value(0, -1) gives -1 when
        // there are no rows.
        QVERIFY(!cube.spareDimensions().contains(rows.value(0, -1)));
    }

    // Every cell, subtotal and total against sums worked out here from the facts themselves,
    // and the drill-down list of every cell against the cell.
    void totalsAddUp_data()
    {
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<QVector<int>>("columns");
        // A single excluded name, compared with each fact's member through memberOf.
        QTest::addColumn<QString>("excluded"); // members of Atividade left out
        QTest::newRow("1 x 1") << QVector<int>{Atividade} << QVector<int>{Mes} << QString();
        QTest::newRow("2 x 1") << QVector<int>{Grupo, Atividade} << QVector<int>{Mes} << QString();
        QTest::newRow("1 x 2") << QVector<int>{Atividade} << QVector<int>{Fornecedor, Mes}
                               << QString();
        QTest::newRow("2 x 2, filtered") << QVector<int>{Grupo, Atividade}
                                         << QVector<int>{Fornecedor, Mes} << QString("SAUDE");
        QTest::newRow("3 x 1") << QVector<int>{Grupo, Fornecedor, Atividade} << QVector<int>{Mes}
                               << QString();
        // SEM ATIVIDADE holds the facts whose activity is empty, and memberOf maps those the same
        // way.
        QTest::newRow("0 x 1, filtered") << QVector<int>{} << QVector<int>{Mes}
                                         << QString("SEM ATIVIDADE");
        QTest::newRow("1 x 0") << QVector<int>{Fornecedor} << QVector<int>{} << QString();
    }

    void totalsAddUp()
    {
        QFETCH(QVector<int>, rows);
        QFETCH(QVector<int>, columns);
        QFETCH(QString, excluded);
        // 500 facts with seed 42, so every data row sees the same facts.
        const QVector<Fact> facts = randomFacts(500, 42);
        PivotCube cube;
        defineDimensions(cube);
        load(cube, facts);
        cube.setLayout(rows, columns);
        if (!excluded.isEmpty())
            cube.setExcludedMembers(Atividade, {excluded});

        // The grand total is summed here over every fact whose activity is not the excluded one.
        qint64 grand = 0;
        for (const Fact &f : facts)
            if (memberOf(cube, f, Atividade) != excluded)
                grand += f.cents;
        QCOMPARE(cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).cents, grand);

        int filled = 0;
        for (int r = 0; r < cube.rowLines().size(); ++r)
            for (int c = 0; c < cube.columnLines().size(); ++c) {
                // ref.members lists the dimension/member pairs that fix the cell. Subtotal lines
                // have fewer pairs, so more facts match them.
                const PivotCellRef ref = cube.cellRef(r, c);
                qint64 expected = 0;
                int count = 0;
                for (const Fact &f : facts) {
                    // A fact counts only when it is not excluded and agrees with every pair of the
                    // cell.
                    bool match = memberOf(cube, f, Atividade) != excluded;
                    for (const PivotMemberRef &m : ref.members)
                        match = match
                                && memberOf(cube, f, cube.dimensionIndex(m.dimension)) == m.member;
                    if (match) {
                        expected += f.cents;
                        ++count;
                    }
                }
                const PivotCellValue v = cube.cell(r, c);
                QCOMPARE(v.cents, expected);
                QCOMPARE(v.facts, count);
                // The fact indices behind a cell must add up to the cell and equal factsMatching
                // for the same members, order included.
                const QVector<int> behind = cube.cellFacts(r, c);
                qint64 sum = 0;
                for (int f : behind)
                    sum += cube.factCents(f);
                QCOMPARE(sum, v.cents);
                QCOMPARE(behind, cube.factsMatching(ref.members));
                // Counting filled cells keeps the loop from passing on a table with no values.
                filled += v.isEmpty() ? 0 : 1;
            }
        QVERIFY(filled > 0);
        // No member line is empty: empty rows and columns are hidden.
        for (int r = 0; r < cube.rowLines().size(); ++r)
            QVERIFY(!cube.cell(r, cube.columnTotalLine()).isEmpty());
        for (int c = 0; c < cube.columnLines().size(); ++c)
            QVERIFY(!cube.cell(cube.rowTotalLine(), c).isEmpty());
    }

    // Summed facts carry the number of entries behind them; the cube adds both up.
    void preAggregatedFacts()
    {
        PivotCube cube;
        defineDimensions(cube);
        // internMember returns an id per name; the empty supplier name is interned as the
        // dimension's SEM member, as checked below.
        const int ids1[] = {cube.internMember(Atividade, "SAUDE"), cube.internMember(Mes, "Janeiro 2007"),
                            cube.internMember(Fornecedor, {}), cube.internMember(Grupo, "G1")};
        // The second fact shares the activity, supplier and group ids and differs only in month.
        const int ids2[] = {ids1[0], cube.internMember(Mes, "Fevereiro 2007"), ids1[2], ids1[3]};
        cube.addFactIds(ids1, 150000, 12);
        // The third argument is the number of entries behind the summed fact.
        cube.addFactIds(ids2, 2550, 3);
        cube.setLayout({Atividade}, {Mes});
        QCOMPARE(cube.memberName(Fornecedor, ids1[2]), QString("SEM FORNECEDOR"));
        const PivotCellValue total = cube.cell(cube.rowTotalLine(), cube.columnTotalLine());
        // 150000 + 2550 cents, weights 12 + 3, from 2 fact records.
        QCOMPARE(total.cents, qint64(152550));
        QCOMPARE(total.weight, qint64(15));
        QCOMPARE(total.facts, 2);
        // The first column line holds the January member id.
        QCOMPARE(cube.columnLines()[0].members, QVector<int>{ids1[1]});
    }

    // Filters are kept by member name, so they hold over a new load of the same names.
    void filterSurvivesReload()
    {
        PivotCube cube;
        defineDimensions(cube);
        cube.setLayout({Atividade}, {Mes});
        // The layout is set before any fact exists; loading afterwards still fills it.
        load(cube, parseFacts("A|Janeiro 2007|||100; B|Janeiro 2007|||200"));
        cube.setExcludedMembers(Atividade, {"A"});
        QCOMPARE(cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).cents, qint64(200));
        // A is still excluded by name after reload: only B's 7 and C's 3 remain, which makes 10.
        load(cube, parseFacts("B|Março 2007|||7; A|Março 2007|||1000; C|Março 2007|||3"));
        QVERIFY(cube.isFiltered(Atividade));
        QCOMPARE(cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).cents, qint64(10));
        cube.clearFilter(Atividade);
        // With the filter cleared, A's 1000 joins: 1010.
        QCOMPARE(cube.cell(cube.rowTotalLine(), cube.columnTotalLine()).cents, qint64(1010));
    }

    void valueText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<double>("shown");
        QTest::addColumn<PivotDisplayMode>("mode");
        QTest::addColumn<QString>("text");
        const auto value = PivotDisplayMode::Value, share = PivotDisplayMode::PercentOfTotal;
        // The text uses a decimal comma, always two decimals and no thousands grouping.
        QTest::newRow("1234,5") << qint64(123450) << 1234.5 << value << "1234,50";
        QTest::newRow("no grouping") << qint64(123456789012) << 1234567890.12 << value
                                     << "1234567890,12";
        QTest::newRow("negative cents") << qint64(-3) << -0.03 << value << "-0,03";
        // Zero cents show "0" in both modes, even when the share would be a number.
        QTest::newRow("zero") << qint64(0) << 0.0 << value << "0";
        // Shares keep at most four decimals and at least two: 12.345678 gives 12,3457, 7.125 gives
        // 7,125, and 0.00001 gives 0,00.
        QTest::newRow("share, four decimals") << qint64(1) << 12.345678 << share << "12,3457";
        QTest::newRow("share, at least two") << qint64(1) << 12.5 << share << "12,50";
        QTest::newRow("share, three") << qint64(1) << 7.125 << share << "7,125";
        QTest::newRow("share, tiny") << qint64(1) << 0.00001 << share << "0,00";
        QTest::newRow("share, negative") << qint64(-1) << -3.5 << share << "-3,50";
        QTest::newRow("share of a zero sum") << qint64(0) << 0.0 << share << "0";
    }

    void valueText()
    {
        QFETCH(qint64, cents);
        QFETCH(double, shown);
        QFETCH(PivotDisplayMode, mode);
        QFETCH(QString, text);
        // A filled cell is formatted from shown, with cents deciding the zero case.
        QCOMPARE(pivotValueText(PivotCellValue{cents, 1, 1}, shown, mode), text);
        // A default cell has nothing behind it and always gives empty text.
        QCOMPARE(pivotValueText(PivotCellValue{}, shown, mode), QString());
    }

    // --- exports of the table

    void htmlHasOneTableAndOnePicture()
    {
        PivotCube cube;
        defineDimensions(cube);
        // "B <x>" checks escaping; -200 and 0 check the neg and zero cell classes.
        load(cube, parseFacts("A|Janeiro 2007||G1|100; B <x>|Fevereiro 2007||G1|-200;"
                              "C|Fevereiro 2007||G2|0"));
        cube.setLayout({Grupo, Atividade}, {Mes});
        const PivotTable table = buildPivotTable(cube, {});
        const QImage chart = PivotChart::render(buildPivotChartData(cube, {}), QSize(400, 300));
        QTemporaryDir dir;
        const QString path = dir.filePath("PivotGridExport.html");
        // The result is an optional error, empty on success. The title appears as the page
        // heading.
        QVERIFY(!exportPivotToHtml(table, chart, path, {"PANORÂMICO", {}}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QCOMPARE(html.count("<table"), 1);
        QCOMPARE(html.count("<img "), 1);
        // The chart is inlined as a base64 PNG data URI, which is decoded back below to check its
        // size.
        const QRegularExpression img("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\"");
        const auto m = img.match(html);
        QVERIFY(m.hasMatch());
        const QImage back = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "PNG");
        QCOMPARE(back.size(), QSize(400, 300));
        // G1 has two member lines, A and B, so its header spans two rows, and its total label
        // spans both header columns.
        QVERIFY(html.contains("<th rowspan=\"2\">G1</th>"));
        QVERIFY(html.contains("<th colspan=\"2\" class=\"tot\">Total G1</th>"));
        QVERIFY(html.contains("B &lt;x&gt;"));
        QVERIFY(html.contains("Total por Colunas"));
        QVERIFY(html.contains("Total por Linhas"));
        QVERIFY(html.contains("<td class=\"neg\">-2,00</td>"));
        QVERIFY(html.contains("<td class=\"zero\">0</td>"));
        QVERIFY(html.contains("<h1>PANORÂMICO</h1>"));
    }

    void htmlToAFolderThatDoesNotExist()
    {
        PivotCube cube;
        defineDimensions(cube);
        cube.setLayout({Atividade}, {Mes});
        QTemporaryDir dir;
        // The folder does not exist, and the export must report this with the file name instead of
        // creating the folder.
        const QString path = dir.filePath("missing/PivotGridExport.html");
        const auto error = exportPivotToHtml(buildPivotTable(cube, {}), {}, path);
        QVERIFY(error);
        QVERIFY2(error->contains("PivotGridExport.html"), qPrintable(*error));
    }

    // --- the view

    void keyboardMovesDimensionViaItsMenu()
    {
        PivotView *v = showView(parseFacts("A|Janeiro 2007|F1||100; B|Fevereiro 2007|F2||200"),
                                {Atividade}, {Mes});
        // One column dimension gives one header row; Fornecedor and Grupo wait in the spare zone.
        QCOMPARE(v->columnHeaders()->model()->rowCount(), 1);
        QCOMPARE(v->zone(PivotArea::Spare)->buttons().size(), 2);

        PivotDimensionButton *forn = v->dimensionButton(Fornecedor);
        QMenu *menu = openMenu(forn);
        QVERIFY(menu);
        // Moving to the columns adds Fornecedor inside Mes, as the inner dimension.
        QVERIFY(choose(menu, "Mover para Colunas"));
        QTRY_COMPARE(v->cube().columnDimensions(), (QVector<int>{Mes, Fornecedor}));
        QCOMPARE(v->columnHeaders()->model()->rowCount(), 2);
        // Each month is followed by its own total column. The second header level names the
        // supplier under each month and is blank under the totals.
        QCOMPARE(columnHeaderTexts(v, 0),
                 (QStringList{"Janeiro 2007", "Total Janeiro 2007", "Fevereiro 2007",
                              "Total Fevereiro 2007", "Total por Linhas"}));
        QCOMPARE(columnHeaderTexts(v, 1), (QStringList{"F1", "", "F2", "", ""}));
        QVERIFY(v->zone(PivotArea::Columns)->buttons().contains(forn));
        // The offscreen platform leaves no window active when a popup closes, where a desktop
        // gives the activation back: do it here, then the focus is where the view put it.
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        QTRY_VERIFY(forn->hasFocus());

        // The month goes to the rows, outside nothing: it is added after the activity.
        menu = openMenu(v->dimensionButton(Mes));
        QVERIFY(menu);
        QVERIFY(choose(menu, "Mover para Linhas"));
        QTRY_COMPARE(v->cube().rowDimensions(), (QVector<int>{Atividade, Mes}));
        QCOMPARE(v->rowHeaders()->model()->columnCount(), 2);
        // Mes goes inside Atividade, so each activity gets its month line and a total line.
        QCOMPARE(v->grid()->model()->rowCount(), 4); // A/Jan, Total A, B/Fev, Total B

        menu = openMenu(v->dimensionButton(Atividade));
        QVERIFY(menu);
        // Remover returns the dimension to the spare zone.
        QVERIFY(choose(menu, "Remover"));
        QTRY_COMPARE(v->cube().rowDimensions(), (QVector<int>{Mes}));
        QVERIFY(v->zone(PivotArea::Spare)->buttons().contains(v->dimensionButton(Atividade)));
        QCOMPARE(v->rowHeaders()->model()->index(0, 0).data().toString(), QString("Janeiro 2007"));
    }

    void filterThroughTheCheckList()
    {
        PivotView *v = showView(parseFacts("A|Janeiro 2007|||100; B|Janeiro 2007|||200;"
                                           "C|Janeiro 2007|||400"),
                                {Atividade}, {Mes});
        PivotDimensionButton *ativ = v->dimensionButton(Atividade);
        // The dialog: Down to the second member, Space unchecks it, Enter accepts.
        bool driven = false;
        // The filter dialog is modal, so the Return press in choose does not come back until the
        // dialog closes; this timer drives the dialog from inside its event loop, and driven stops
        // it from acting twice.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<PivotFilterDialog *>(QApplication::activeModalWidget());
            if (!dialog || driven)
                return;
            driven = true;
            QCOMPARE(dialog->list()->count(), 3);
            QTest::keyClick(dialog->list(), Qt::Key_Down);
            QTest::keyClick(dialog->list(), Qt::Key_Space);
            QTest::keyClick(dialog->list(), Qt::Key_Return);
        });
        poll.start(20);
        QMenu *menu = openMenu(ativ);
        QVERIFY(menu);
        QVERIFY(choose(menu, "Selecionar Itens..."));
        QTRY_VERIFY(v->cube().isFiltered(Atividade));
        poll.stop();
        // Only B is unchecked, so the total becomes 1,00 + 4,00.
        QCOMPARE(v->cube().excludedMembers(Atividade), QSet<QString>{"B"});
        QVERIFY(ativ->isFiltered());
        QCOMPARE(v->totalsRow()->model()->index(0, 0).data().toString(), QString("5,00"));

        menu = openMenu(ativ);
        QVERIFY(menu);
        // Filtrar clears the dimension's exclusions here, which brings B's 2,00 back.
        QVERIFY(choose(menu, "Filtrar"));
        QTRY_VERIFY(!v->cube().isFiltered(Atividade));
        QVERIFY(!ativ->isFiltered());
        QCOMPARE(v->totalsRow()->model()->index(0, 0).data().toString(), QString("7,00"));
    }

    void layoutDialogByKeyboard()
    {
        PivotView *v = showView(parseFacts("A|Janeiro 2007|F1|G1|100; B|Janeiro 2007|F2|G2|50"),
                                {Atividade}, {Mes});
        bool driven = false;
        QTimer poll;
        // Same modal pattern as the filter test: the timer acts once the layout dialog is the
        // active modal widget.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<PivotLayoutDialog *>(QApplication::activeModalWidget());
            if (!dialog || driven)
                return;
            driven = true;
            QListWidget *spare = dialog->list(PivotArea::Spare);
            QListWidget *rows = dialog->list(PivotArea::Rows);
            spare->setFocus();
            QTest::keyClick(spare, Qt::Key_Down); // FORNECEDOR, then GRUPO
            // The moved item becomes current in the rows list, as the next check shows.
            QTest::keyClick(dialog->button("Para Linhas"), Qt::Key_Space);
            rows->setFocus();
            QCOMPARE(rows->currentItem()->text(), QString("GRUPO"));
            // Acima puts GRUPO above ATIVIDADE, making it the outer row dimension; Return in the
            // list accepts the dialog.
            QTest::keyClick(dialog->button("Acima"), Qt::Key_Space);
            QTest::keyClick(rows, Qt::Key_Return);
        });
        poll.start(20);
        v->layoutButton()->setFocus();
        QTRY_VERIFY(v->layoutButton()->hasFocus());
        // Space on the layout button opens the modal dialog handled by the timer.
        QTest::keyClick(v->layoutButton(), Qt::Key_Space);
        QTRY_COMPARE(v->cube().rowDimensions(), (QVector<int>{Grupo, Atividade}));
        poll.stop();
        QCOMPARE(v->rowHeaders()->model()->columnCount(), 2);
        QCOMPARE(v->rowHeaders()->model()->index(0, 0).data().toString(), QString("G1"));
        QVERIFY(v->zone(PivotArea::Rows)->buttons().contains(v->dimensionButton(Grupo)));
    }

    void dropMovesDimension()
    {
        PivotView *v = showView(parseFacts("A|Janeiro 2007|F1|G1|100"), {Atividade}, {Mes});
        PivotDimensionZone *rows = v->zone(PivotArea::Rows);
        // What a drag over the zone delivers: an enter, then the drop.
        auto drop = [&](QWidget *owner, int dim) {
            QMimeData mime;
            // The payload carries the owning widget with the dimension, which lets the zone refuse
            // a drag that comes from another view.
            mime.setData(PivotDimensionButton::kMimeType,
                         PivotDimensionButton::mimePayload(owner, dim));
            const QPoint at(5, 2); // above the first button: becomes the outer dimension
            // As with a real drag, the drop is only sent if the enter event was accepted.
            QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(rows, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(rows, &event);
            return event.isAccepted();
        };
        QWidget stranger;
        // The payload names a widget that is not this view, so the enter is refused.
        QVERIFY(!drop(&stranger, Grupo)); // from another view: refused
        QCOMPARE(v->cube().rowDimensions(), QVector<int>{Atividade});
        // Dropped at (5, 2), Grupo goes in ahead of Atividade.
        QVERIFY(drop(v, Grupo));
        QCOMPARE(v->cube().rowDimensions(), (QVector<int>{Grupo, Atividade}));
        QCOMPARE(v->rowHeaders()->model()->index(0, 0).data().toString(), QString("G1"));
    }

    // The totals row is a part of its own below the grid: it stays put while the grid scrolls
    // and follows it sideways.
    void totalsRowStaysInView()
    {
        QVector<Fact> facts;
        const QStringList months = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
        // 24 months times 60 activities: enough lines and columns to need both scroll bars.
        // Supplier and group are missing and fall under their SEM members.
        for (int y = 0; y < 2; ++y)
            for (const QString &m : months)
                for (int a = 0; a < 60; ++a)
                    facts.append({{QString("ATIVIDADE %1").arg(a, 3, 10, QChar('0')),
                                   QString("%1 %2").arg(m).arg(2007 + y)},
                                  qint64(100 + a)});
        PivotView *v = showView(facts, {Atividade}, {Mes}, QSize(800, 500));
        QTableView *totals = v->totalsRow();
        QTRY_VERIFY(totals->isVisible());
        // 24 month columns plus Total por Linhas.
        QCOMPARE(totals->model()->columnCount(), 25);
        QCOMPARE(v->findChildren<QTableView *>().size(), 6);
        // Total of January 2007: 60 activities, 100..159 cents.
        QCOMPARE(totals->model()->index(0, 0).data().toString(), QString("77,70"));
        auto *totalsHeader = v->findChild<QTableView *>("pivotTotalsHeader");
        QVERIFY(totalsHeader && totalsHeader->isVisible());
        QCOMPARE(totalsHeader->model()->index(0, 0).data().toString(), QString("Total por Colunas"));

        QScrollBar *vbar = v->grid()->verticalScrollBar();
        QTRY_VERIFY(vbar->maximum() > 0);
        const QRect before = totals->geometry();
        // The totals row ends within the view's height.
        QVERIFY(totals->mapTo(v, QPoint(0, totals->height())).y() <= v->height());
        vbar->setValue(vbar->maximum());
        // The row headers scroll together with the grid, while the totals row keeps its place.
        QCOMPARE(v->rowHeaders()->verticalScrollBar()->value(), vbar->maximum());
        QCOMPARE(totals->geometry(), before);
        QVERIFY(totals->isVisible());

        QScrollBar *hbar = v->grid()->horizontalScrollBar();
        QTRY_VERIFY(hbar->maximum() > 0);
        hbar->setValue(hbar->maximum());
        // Scrolling sideways moves the totals row and the column headers along with the grid.
        QCOMPARE(totals->horizontalScrollBar()->value(), hbar->maximum());
        QCOMPARE(v->columnHeaders()->horizontalScrollBar()->value(), hbar->maximum());
    }

    void enterAndDoubleClickReportTheCell()
    {
        PivotView *v = showView(parseFacts("A|Janeiro 2007|||100; B|Janeiro 2007|||200;"
                                           "B|Fevereiro 2007|||-50; B|Fevereiro 2007|||80"),
                                {Atividade}, {Mes});
        // Registered so that QSignalSpy can store the PivotCellRef argument.
        qRegisterMetaType<PivotCellRef>();
        QSignalSpy spy(v, &PivotView::cellActivated);
        QTableView *grid = v->grid();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);  // B
        QTest::keyClick(grid, Qt::Key_Right); // Fevereiro 2007
        // From A/Janeiro: Down to B, Right to Fevereiro 2007, then Return activates the cell.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(spy.size(), 1);
        PivotCellRef ref = spy.takeFirst().at(0).value<PivotCellRef>();
        QCOMPARE(ref.members, (QList<PivotMemberRef>{{"Atividade", "B"}, {"Mes", "Fevereiro 2007"}}));
        qint64 sum = 0;
        const QVector<int> facts = v->cube().factsMatching(ref.members);
        for (int f : facts)
            sum += v->cube().factCents(f);
        QCOMPARE(facts.size(), 2);
        // B's two February facts, -50 and 80, make 30.
        QCOMPARE(sum, qint64(30));

        // Down from the last row reaches the totals row; Enter there names the month only.
        QTest::keyClick(grid, Qt::Key_Down);
        QTRY_VERIFY(v->totalsRow()->hasFocus());
        // The keypad Enter key activates too. A totals-row cell names only its column member, and
        // its rowKind marks it as Total.
        QTest::keyClick(v->totalsRow(), Qt::Key_Enter);
        QCOMPARE(spy.size(), 1);
        ref = spy.takeFirst().at(0).value<PivotCellRef>();
        QCOMPARE(ref.rowKind, PivotLineKind::Total);
        QCOMPARE(ref.members, (QList<PivotMemberRef>{{"Mes", "Fevereiro 2007"}}));

        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        // Widget mouse events from QTest: the first click, then the second one as a double-click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // A single click selects the cell without activating it; only the double-click emits.
        QCOMPARE(spy.size(), 0);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(spy.size(), 1);
        ref = spy.takeFirst().at(0).value<PivotCellRef>();
        QCOMPARE(ref.members, (QList<PivotMemberRef>{{"Atividade", "A"}, {"Mes", "Janeiro 2007"}}));
    }

    void cellColoursAndDisplayModes()
    {
        PivotView *v = showView(parseFacts("A|Janeiro 2007|||100; B|Janeiro 2007|||-300;"
                                           "C|Janeiro 2007|||0"),
                                {Atividade}, {Mes});
        const QAbstractItemModel *m = v->grid()->model();
        QCOMPARE(m->index(0, 0).data().toString(), QString("1,00"));
        // Positive values keep the default colour, negatives show red and zero shows blue.
        QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole), QVariant());
        QCOMPARE(m->index(1, 0).data().toString(), QString("-3,00"));
        QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(m->index(2, 0).data().toString(), QString("0"));
        QCOMPARE(m->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));

        QComboBox *mode = v->modeSelector();
        QCOMPARE(mode->currentText(), QString("Valor"));
        QStringList captions;
        for (int i = 0; i < mode->count(); ++i)
            captions.append(mode->itemText(i));
        // The three modes in order: Value, PercentOfColumn, PercentOfTotal.
        QCOMPARE(captions, (QStringList{"Valor", "Percentual Por Mês", "Percentual"}));
        mode->setFocus();
        QTRY_VERIFY(mode->hasFocus());
        // Down in the combo box picks the next mode right away.
        QTest::keyClick(mode, Qt::Key_Down);
        QCOMPARE(v->displayMode(), PivotDisplayMode::PercentOfColumn);
        QCOMPARE(m->index(0, 0).data().toString(), QString("-50,00")); // 1,00 of -2,00
        // The table the view builds uses the same mode as the grid.
        QCOMPARE(v->table().dataCell(0, 0).text, QString("-50,00"));
    }

    void chartStartsHiddenAndDrawsTheRows()
    {
        PivotView *v = showView(parseFacts("SAUDE|Janeiro 2007|||150000; EDUCACAO|Janeiro 2007|||50000"),
                                {Atividade}, {Mes});
        QVERIFY(!v->chart()->isVisible());
        const PivotChartData data = v->chartData();
        // One category per row line, in name order, with values in currency units: 150000 cents
        // become 1500.0.
        QCOMPARE(data.categories, (QStringList{"EDUCACAO", "SAUDE"}));
        QCOMPARE(data.values, (QVector<double>{500.0, 1500.0}));
        QTest::keyClick(v->chartButton(), Qt::Key_Space);
        QTRY_VERIFY(v->chart()->isVisible());

        const QImage image = v->chartImage(QSize(600, 400));
        QCOMPARE(image.size(), QSize(600, 400));
        int red = 0;
        // Samples every second pixel and counts the strongly red ones; more than 500 means bars
        // were drawn.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        QVERIFY2(red > 500, qPrintable(QString("red pixels: %1").arg(red)));
    }

    void manyRowsScrollRatherThanSqueeze()
    {
        QStringList facts;
        // 60 rows, numbered with two digits so that the name order matches the numeric order.
        for (int i = 0; i < 60; ++i)
            facts << QString("ATIVIDADE %1|Janeiro 2007|||%2").arg(i, 2, 10, QChar('0')).arg(1000 + i);
        PivotView *v = showView(parseFacts(facts.join("; ")), {Atividade}, {Mes});
        QTest::keyClick(v->chartButton(), Qt::Key_Space);
        QTRY_VERIFY(v->chart()->isVisible());
        // Each bar keeps a line of its own for its name and value; the chart scrolls instead.
        QChartView *view = v->chart()->chartView();
        // At least 20 pixels per bar for 60 bars; the chart widget is shorter than its view, so
        // the view scrolls instead of squeezing the bars.
        QTRY_VERIFY(view->height() >= 60 * 20);
        QVERIFY(v->chart()->height() < view->height());
    }
};

QTEST_MAIN(TestPivot)
#include "tst_platform_pivot.moc"
