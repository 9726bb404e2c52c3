// bench_pivot: how long the pivot cube takes to re-lay out (move a dimension, filter members)
// over a large number of facts, raw and pre-aggregated, and how long the view takes to show it.

#include "BenchSupport.h"
#include "platform/pivot/PivotCube.h"
#include "platform/pivot/PivotTable.h"
#include "platform/pivot/PivotView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <time.h>

namespace {

// Converts nanoseconds to milliseconds with one decimal, so 2345678 ns prints as "2.3 ms".
QString ms(double nsecs) { return QString::number(nsecs / 1e6, 'f', 1) + QStringLiteral(" ms"); }

const char *const kMonths[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                               "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

// The values serve as indexes into every per-dimension array of Source and as the dimension
// numbers passed to the cube, because defineDimensions adds the dimensions in this same order;
// DimCount sizes those arrays.
enum Dim { Atividade, Recurso, Fornecedor, Mes, Beneficiario, Grupo, DimCount };

struct Source
{
    // Index d holds the member names of dimension d, and a row's code[d] indexes into that list.
    QVector<QStringList> names; // per dimension
    struct Row
    {
        // One member code per dimension, indexed by Dim.
        int code[DimCount];
        qint64 cents;
    };
    // Row i falls in month i * 36 / count, so the months only ever rise along the vector.
    QVector<Row> rows; // in date order
};

// Entries of three years in date order; a few members take most of the spending, as in life.
Source generate(int count)
{
    Source s;
    // Member counts per dimension; the 36 months are three years of twelve.
    const int sizes[DimCount] = {600, 30, 3000, 36, 8000, 40};
    const char *prefix[DimCount] = {"ATIVIDADE DE MANUTENCAO E CUSTEIO No ", "RECURSO PROPRIO FONTE ",
                                    "FORNECEDOR COMERCIO E SERVICOS LTDA ", "",
                                    "BENEFICIARIO DA SILVA SANTOS ", "GRUPO DE ATIVIDADES "};
    s.names.resize(DimCount);
    for (int d = 0; d < DimCount; ++d)
        for (int i = 0; i < sizes[d]; ++i)
            s.names[d].append(d == Mes ? QStringLiteral("%1 %2")
                                             .arg(QString::fromUtf8(kMonths[i % 12]))
                                             .arg(2006 + i / 12)
                                       : QString::fromLatin1(prefix[d]) + QString::number(i));
    // A fixed seed makes every run generate the same rows, so timings from separate runs compare
    // like for like.
    QRandomGenerator rng(20070301);
    auto skewed = [&](int n) { // squares favour the low codes
        const double u = rng.generateDouble();
        // Squaring a uniform u in [0,1) puts half the draws below n/4, since u < 0.5 gives u*u <
        // 0.25; the min keeps the result at or below n - 1.
        return std::min(n - 1, int(u * u * n));
    };
    s.rows.resize(count);
    for (int i = 0; i < count; ++i) {
        Source::Row &r = s.rows[i];
        // Spreads the rows evenly and in order over the 36 months: with 400000 rows, row 200000
        // lands in month 18. The qint64 keeps i * 36 from overflowing int when count is large.
        r.code[Mes] = int(qint64(i) * 36 / count);
        r.code[Atividade] = skewed(600);
        // The group follows from the activity, so each activity sits in exactly one of the 40
        // groups.
        r.code[Grupo] = r.code[Atividade] % 40;
        // Each activity buys from a handful of suppliers, mostly with its own resource.
        r.code[Recurso] = rng.bounded(10) == 0 ? skewed(30) : r.code[Atividade] % 30;
        // Activity a buys from suppliers 5a to 5a + 11, wrapped at 3000; activity 10, for example,
        // uses suppliers 50 to 61.
        r.code[Fornecedor] = (r.code[Atividade] * 5 + skewed(12)) % 3000;
        // Beneficiaries are drawn uniformly over all 8000, which makes this the sparsest
        // dimension.
        r.code[Beneficiario] = int(rng.bounded(8000));
        // Amounts run from 100 to 500099 cents.
        r.cents = 100 + rng.bounded(500000);
    }
    return s;
}

void defineDimensions(PivotCube &cube)
{
    // The order of these calls must match the Dim enum, because the rest of the file names
    // dimensions by its values.
    cube.addDimension({"Atividade", "ATIVIDADE", PivotMemberOrder::ByName, "SEM ATIVIDADE"});
    cube.addDimension({"Recurso", "RECURSO", PivotMemberOrder::FirstMet, "SEM RECURSO"});
    cube.addDimension({"fornecedor", "FORNECEDOR", PivotMemberOrder::ByName, "SEM FORNECEDOR"});
    cube.addDimension({"Mes", "MES", PivotMemberOrder::FirstMet, "SEM DATA"});
    cube.addDimension({"beneficiario", "BENEFICIÁRIO", PivotMemberOrder::ByName, "SEM BENEFICIARIO"});
    cube.addDimension({"Grupo", "GRUPO", PivotMemberOrder::ByName, "SEM GRUPO"});
    // The starting layout, Atividade on rows and Mes on columns; the reset lambdas in main restore
    // exactly this.
    cube.setLayout({Atividade}, {Mes});
}

// Facts one per entry, names looked up per fact (as a screen reading rows would).
void loadRaw(PivotCube &cube, const Source &s)
{
    cube.clearFacts();
    cube.reserveFacts(int(s.rows.size()));
    // One list is reused and cleared for each row, so no new list is built per fact.
    QStringList values;
    for (const Source::Row &r : s.rows) {
        values.clear();
        for (int d = 0; d < DimCount; ++d)
            values.append(s.names[d][r.code[d]]);
        cube.addFact(values, r.cents);
    }
}

// Facts summed per (codes x month) first, as SQL with GROUP BY would hand them over; the name
// of each code is interned once.
void loadAggregated(PivotCube &cube, const Source &s, const QVector<int> &keep)
{
    // Maps the raw bytes of a code tuple to that tuple's index in aggs; this is the GROUP BY key.
    QHash<QByteArray, int> where;
    struct Agg
    {
        int code[DimCount];
        qint64 cents;
        qint64 count;
    };
    QVector<Agg> aggs;
    for (const Source::Row &r : s.rows) {
        // Zero-filled, so codes and counts start from a known value.
        Agg a{};
        for (int d = 0; d < DimCount; ++d)
            a.code[d] = keep.contains(d) ? r.code[d] : -1;
        // The key is the bytes of the code array, DimCount ints, so equal tuples give equal keys.
        const QByteArray key(reinterpret_cast<const char *>(a.code), sizeof a.code);
        const auto it = where.constFind(key);
        if (it == where.constEnd()) {
            a.cents = r.cents;
            a.count = 1;
            where.insert(key, int(aggs.size()));
            aggs.append(a);
        } else {
            // A repeated tuple only adds its amount and bumps its entry count.
            aggs[it.value()].cents += r.cents;
            ++aggs[it.value()].count;
        }
    }
    cube.clearFacts();
    cube.reserveFacts(int(aggs.size()));
    // Per dimension, a cache from code to member id, where -1 means not interned yet, so each name
    // goes to internMember at most once.
    QVector<QVector<int>> ids(DimCount);
    for (int d = 0; d < DimCount; ++d)
        ids[d] = QVector<int>(s.names[d].size(), -1);
    int member[DimCount];
    for (const Agg &a : aggs) {
        for (int d = 0; d < DimCount; ++d) {
            if (a.code[d] < 0) {
                // A left-out dimension is interned with an empty name for every aggregate.
                member[d] = cube.internMember(d, QString());
                continue;
            }
            int &id = ids[d][a.code[d]];
            if (id < 0)
                id = cube.internMember(d, s.names[d][a.code[d]]);
            member[d] = id;
        }
        // The count carries how many entries were summed into this fact.
        cube.addFactIds(member, a.cents, a.count);
    }
}

qint64 threadCpuNsecs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // The conversion to qint64 before multiplying keeps seconds * 1e9 from overflowing.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Step
{
    QString name;
    // Changes the layout or filters of a cube or view captured by reference.
    std::function<void()> apply;
};

// Each step: median wall time (and thread CPU time, which other work on the machine does not
// inflate) of `repeat` runs of (reset to the start layout, apply, build).
void runSteps(const QString &title, const std::function<void()> &reset,
              const std::function<void()> &build, const QVector<Step> &steps, int repeat,
              const std::function<QString()> &describe)
{
    out() << title << Qt::endl;
    for (const Step &step : steps) {
        QVector<qint64> times, cpu;
        QString shape;
        for (int i = 0; i < repeat; ++i) {
            // reset and the first build run before the timer starts, so each measurement covers
            // only the step and the rebuild it causes.
            reset();
            build();
            QElapsedTimer t;
            t.start();
            const qint64 cpu0 = threadCpuNsecs();
            step.apply();
            // The rebuild after the step is inside the measured span.
            build();
            times.append(t.nsecsElapsed());
            cpu.append(threadCpuNsecs() - cpu0);
            // describe runs after the times are taken, so its own rowLines and columnLines calls
            // are not counted; only the last run's shape is printed.
            shape = describe();
        }
        // After sorting, the first and last entries are the minimum and maximum wall times.
        std::sort(times.begin(), times.end());
        // A field width of -48 pads the step name on the right so the columns line up, and 9
        // right-aligns the median.
        out() << QStringLiteral("  %1 %2 (cpu %3; wall min %4, max %5)  %6")
                     .arg(step.name, -48)
                     .arg(ms(median(times)), 9)
                     .arg(ms(median(cpu)))
                     .arg(ms(double(times.first())))
                     .arg(ms(double(times.last())))
                     .arg(shape)
              << Qt::endl;
    }
}

// The steps capture the cube by reference, so they act on whichever facts it holds when runSteps
// calls them; this lets main reuse them after reloading.
QVector<Step> cubeSteps(PivotCube &cube, const Source &s)
{
    QSet<QString> halfMonths, oneGroup;
    // The first 18 month names, which are all of 2006 and the first half of 2007.
    for (int i = 0; i < 18; ++i)
        halfMonths.insert(s.names[Mes][i]);
    oneGroup.insert(s.names[Grupo][0]);
    return {
        {"move FORNECEDOR to rows (replacing ATIVIDADE)", [&cube] {
             cube.moveDimension(Atividade, PivotArea::Spare);
             cube.moveDimension(Fornecedor, PivotArea::Rows);
         }},
        {"move GRUPO to rows, outside ATIVIDADE", [&cube] { cube.moveDimension(Grupo, PivotArea::Rows, 0); }},
        {"move RECURSO to columns, outside MES", [&cube] { cube.moveDimension(Recurso, PivotArea::Columns, 0); }},
        {"move BENEFICIARIO to rows (replacing ATIVIDADE)", [&cube] {
             cube.moveDimension(Atividade, PivotArea::Spare);
             cube.moveDimension(Beneficiario, PivotArea::Rows);
         }},
        {"FORNECEDOR x BENEFICIARIO (sparse cells)", [&cube] {
             // Replaces the whole layout; pairing the two largest dimensions leaves most cells
             // empty.
             cube.setLayout({Fornecedor}, {Beneficiario});
         }},
        {"filter out 18 of 36 months", [&cube, halfMonths] { cube.setExcludedMembers(Mes, halfMonths); }},
        {"filter out one group (spare dimension)", [&cube, oneGroup] { cube.setExcludedMembers(Grupo, oneGroup); }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already chosen, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption factsOpt(QStringLiteral("facts"), QStringLiteral("Facts to generate."),
                                      QStringLiteral("n"), QStringLiteral("400000"));
    const QCommandLineOption repeatOpt(QStringLiteral("repeat"),
                                       QStringLiteral("Runs per step (the median is shown)."),
                                       QStringLiteral("n"), QStringLiteral("7"));
    parser.addOptions({factsOpt, repeatOpt});
    parser.process(app);
    const int facts = parser.value(factsOpt).toInt();
    // At least one run, so every step has a median.
    const int repeat = std::max(1, parser.value(repeatOpt).toInt());

    QElapsedTimer timer;
    timer.start();
    const Source source = generate(facts);
    out() << "generated " << facts << " entries in " << ms(double(timer.nsecsElapsed())) << Qt::endl;

    PivotCube cube;
    defineDimensions(cube);
    timer.restart();
    loadRaw(cube, source);
    out() << "loaded as facts (names interned per fact): " << ms(double(timer.nsecsElapsed()))
          << Qt::endl;
    timer.restart();
    // The first rowLines call builds the initial layout and is timed on its own.
    cube.rowLines();
    out() << "first lay-out (ATIVIDADE x MES): " << ms(double(timer.nsecsElapsed())) << Qt::endl;

    // Restores the start layout and clears the filters on every dimension, undoing whichever step
    // ran before.
    auto reset = [&cube] {
        cube.setLayout({Atividade}, {Mes});
        for (int d = 0; d < DimCount; ++d)
            cube.clearFilter(d);
    };
    auto build = [&cube] { cube.rowLines(); };
    auto describe = [&cube] {
        return QStringLiteral("[%1 x %2 lines]").arg(cube.rowLines().size()).arg(cube.columnLines().size());
    };
    runSteps(QStringLiteral("cube over %1 facts, median of %2:").arg(facts).arg(repeat), reset,
             build, cubeSteps(cube, source), repeat, describe);

    // The same, from facts summed per activity, resource, supplier, group and month (the
    // beneficiary left out, as a screen aggregating in SQL for the usual layouts would).
    timer.restart();
    // The beneficiary is left out of keep, so the facts collapse to one per distinct combination
    // of the other five codes.
    loadAggregated(cube, source, {Atividade, Recurso, Fornecedor, Mes, Grupo});
    out() << Qt::endl
          << "pre-aggregated to " << cube.factCount() << " facts in "
          << ms(double(timer.nsecsElapsed())) << Qt::endl;
    runSteps(QStringLiteral("cube over %1 pre-aggregated facts, median of %2:")
                 .arg(cube.factCount())
                 .arg(repeat),
             reset, build, cubeSteps(cube, source), repeat, describe);

    // The view: cube, models, spans and column widths (the widget is never painted).
    loadRaw(cube, source);
    // The view holds its own cube, which is defined and loaded apart from the one above.
    PivotView view;
    defineDimensions(view.cube());
    loadRaw(view.cube(), source);
    // Given a real size so the column widths are worked out against it.
    view.resize(1280, 800);
    view.refresh();
    PivotCube &vc = view.cube();
    // The same first 18 months as in cubeSteps.
    QSet<QString> halfMonths;
    for (int i = 0; i < 18; ++i)
        halfMonths.insert(source.names[Mes][i]);
    const QVector<Step> viewSteps = {
        {"view: move FORNECEDOR to rows", [&view] {
             view.moveDimension(Atividade, PivotArea::Spare);
             view.moveDimension(Fornecedor, PivotArea::Rows);
         }},
        {"view: move GRUPO to rows, outside ATIVIDADE", [&view] { view.moveDimension(Grupo, PivotArea::Rows, 0); }},
        {"view: filter out 18 of 36 months", [&view, halfMonths] { view.setExcludedMembers(Mes, halfMonths); }},
        {"view: display as Percentual Por Mês", [&view] { view.setDisplayMode(PivotDisplayMode::PercentOfColumn); }},
    };
    out() << Qt::endl;
    runSteps(QStringLiteral("view over %1 facts (re-lay-out + models + widths), median of %2:")
                 .arg(facts)
                 .arg(repeat),
             [&view, &vc] {
                 // Reset works on the view's cube directly, sets the display mode back to Value so
                 // the percentage step starts from plain values, then refreshes; the build passed
                 // below is empty, so only what each view call does itself is timed.
                 vc.setLayout({Atividade}, {Mes});
                 for (int d = 0; d < DimCount; ++d)
                     vc.clearFilter(d);
                 view.setDisplayMode(PivotDisplayMode::Value);
                 view.refresh();
             },
             [] {}, viewSteps, repeat,
             [&vc] { return QStringLiteral("[%1 x %2 lines]").arg(vc.rowLines().size()).arg(vc.columnLines().size()); });
    return 0;
}
