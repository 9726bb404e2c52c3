/*
 * Keeps fact rows as parallel arrays (cents, weights, one member code per dimension) and interns
 * each dimension's member names into dense ids. Every mutator only calls touch() to mark the view
 * dirty. Each reader calls ensureBuilt(), which runs build(): excluded members filter the facts,
 * buildAxis() gives each remaining fact a leaf on the row and column axes, and buildLines() turns
 * the leaves into member, subtotal and total lines. The cells are summed first per pair of leaves
 * and then rolled up onto lines into a sparse CellRows. cell(), forEachCell(), cellFacts() and the
 * other queries read only that built state.
 */
#include "platform/pivot/PivotCube.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace {

// Above this many slots a lookup table or a cell grid goes to a hash map instead.
constexpr quint64 kDenseLimit = quint64(1) << 20;

// The filled cells of a grid, row by row, each row's columns ascending: the cells of a cross
// table are few beside rows x columns once both axes are long (suppliers x beneficiaries).
struct CellRows
{
    // Row r's cells are cols/values[start[r] .. start[r+1]); within a row cols ascend and never
    // repeat, which value() relies on for its binary search.
    std::vector<int> start{0}; // per row, where its cells begin; one more at the end
    std::vector<int> cols;
    std::vector<PivotCellValue> values;

    void clear()
    {
        // Restores the single leading 0, so rowCount() is 0 and the next flush() opens row 0.
        start.assign(1, 0);
        cols.clear();
        values.clear();
    }
    int rowCount() const { return int(start.size()) - 1; }
    // Out-of-range rows and absent columns both give a default value whose facts is 0, so
    // isEmpty() is true; the column itself is only searched, never bounds-checked.
    PivotCellValue value(int r, int c) const
    {
        if (r < 0 || r >= rowCount())
            return {};
        const auto first = cols.begin() + start[size_t(r)];
        const auto last = cols.begin() + start[size_t(r) + 1];
        const auto it = std::lower_bound(first, last, c);
        return it != last && *it == c ? values[size_t(it - cols.begin())] : PivotCellValue();
    }
};

// Sums into slots of a row, remembering which were touched so they can be emitted and cleared
// without sweeping the whole row.
class RowAccumulator
{
public:
    // col passed to add() must lie in [0, width).
    explicit RowAccumulator(int width) : m_slots(size_t(width)) {}
    void add(int col, const PivotCellValue &v)
    {
        PivotCellValue &slot = m_slots[size_t(col)];
        // A slot is new while its fact count is 0; every value added here carries at least one
        // fact, so each column enters m_touched once per row.
        if (slot.facts == 0)
            m_touched.push_back(col);
        slot.cents += v.cents;
        slot.weight += v.weight;
        slot.facts += v.facts;
    }
    void addFact(int col, qint64 cents, qint64 weight)
    {
        add(col, PivotCellValue{cents, weight, 1});
    }
    // Appends the row to out (columns ascending) and clears it.
    void flush(CellRows &out)
    {
        // Sorting only the touched columns keeps flush() proportional to the filled cells, not the
        // row width, and gives the ascending order CellRows needs.
        std::sort(m_touched.begin(), m_touched.end());
        for (int col : m_touched) {
            out.cols.push_back(col);
            out.values.push_back(m_slots[size_t(col)]);
            // Zeroing the slot lets the same accumulator serve the next row.
            m_slots[size_t(col)] = PivotCellValue();
        }
        m_touched.clear();
        // An empty row still pushes a start entry, so CellRows row r is the r-th flush.
        out.start.push_back(int(out.cols.size()));
    }

private:
    std::vector<PivotCellValue> m_slots;
    std::vector<int> m_touched;
};

// One axis laid out: its leaves (distinct member tuples in display order) and its lines.
struct Axis
{
    // Dimension indices of the axis, outer to inner; leaves[i][level] is a member id of
    // axisDims[level].
    QVector<int> dims;
    std::vector<std::vector<int>> leaves;
    QVector<PivotLine> lines;
    // For each leaf, the lines it adds to: its member line, the subtotals around it from the
    // inside out, the total. Flat, (depth + 1) entries per leaf.
    std::vector<int> leafLines;
    // depth + 1: one member slot, depth - 1 subtotal slots, one total slot.
    int stride = 1;
    // Indexed by position in Impl::included, not by fact index.
    std::vector<int> leafOf; // per included fact
};

} // namespace

struct PivotCube::Impl
{
    struct Dim
    {
        PivotDimension def;
        QVector<QString> names;
        QHash<QString, int> ids;
        // Indexed by fact index, so it stays as long as cents and weights.
        std::vector<int> codes; // member id per fact
        // Names never interned are allowed; build() skips them.
        QSet<QString> excluded;
        PivotArea area = PivotArea::Spare;
        // Display position of each member, worked out again only when members were added.
        mutable std::vector<int> rank;
    };

    // dims[k].codes, cents and weights are parallel per fact.
    std::vector<Dim> dims;
    std::vector<qint64> cents;
    std::vector<qint64> weights;
    // setLayout() puts each dimension in at most one of these.
    QVector<int> rows, cols;

    // The built view.
    bool dirty = true;
    std::vector<int> included; // fact indices passing the filters
    Axis rowAxis, colAxis;
    // Row index is a row line, column index a column line.
    CellRows cells; // by row line, column lines

    int emptyId(int dim)
    {
        Dim &d = dims[size_t(dim)];
        return intern(d, d.def.emptyMember);
    }
    // Ids are handed out densely in the order names are first met, so an id is also its index in
    // names; FirstMet ordering is this id order.
    static int intern(Dim &d, const QString &name)
    {
        const auto it = d.ids.constFind(name);
        if (it != d.ids.constEnd())
            return it.value();
        const int id = int(d.names.size());
        d.names.append(name);
        d.ids.insert(name, id);
        return id;
    }

    const std::vector<int> &ranks(int dim) const;
    void buildAxis(Axis &axis, const QVector<int> &axisDims) const;
    static void buildLines(Axis &axis);
    void build();
};

// The cache holds while its size matches names; names only grow until clearFacts(), which also
// clears rank.
const std::vector<int> &PivotCube::Impl::ranks(int dim) const
{
    const Dim &d = dims[size_t(dim)];
    if (d.rank.size() == size_t(d.names.size()))
        return d.rank;
    std::vector<int> order(size_t(d.names.size()));
    std::iota(order.begin(), order.end(), 0);
    // Sort keys are computed once per name instead of per comparison; equal collation keys fall
    // back to plain QString order so the result is deterministic. FirstMet keeps the identity
    // order.
    if (d.def.order == PivotMemberOrder::ByName) {
        const QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
        std::vector<QCollatorSortKey> keys;
        keys.reserve(order.size());
        for (const QString &name : d.names)
            keys.push_back(collator.sortKey(name));
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : d.names[a] < d.names[b];
        });
    }
    // Inverts the order: names {"b", "a"} sort to order [1, 0], giving rank[1] = 0 and rank[0] =
    // 1.
    d.rank.assign(order.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        d.rank[size_t(order[i])] = int(i);
    return d.rank;
}

// Gives every included fact its leaf on one axis. The member tuple is numbered one dimension at
// a time ((tuple so far, member) -> new number), so no key ever outgrows 64 bits however many
// members the dimensions hold; each level's numbers are put in display order before the next
// level is added, which leaves the final numbers in display order too.
void PivotCube::Impl::buildAxis(Axis &axis, const QVector<int> &axisDims) const
{
    axis.dims = axisDims;
    const size_t n = included.size();
    const int depth = int(axisDims.size());
    // Each included fact's node number at the current level; everyone starts at the single root 0.
    std::vector<quint32> cur(n, 0);
    quint64 curCount = 1;
    // Per level, the nodes in display order: (position of the parent, member).
    std::vector<std::vector<std::pair<quint32, quint32>>> nodes(static_cast<size_t>(depth));
    for (int level = 0; level < depth; ++level) {
        const Dim &d = dims[size_t(axisDims[level])];
        // At least 1 so the key space is never 0.
        const quint64 card = std::max<quint64>(1, quint64(d.names.size()));
        const std::vector<int> &codes = d.codes;
        std::vector<std::pair<quint32, quint32>> made;
        quint32 next = 0;
        // Key cur * card + member is unique per (parent, member): with 3 parents and 4 members
        // there are 12 slots, and parent 2 with member 1 takes slot 9.
        const quint64 space = curCount * card;
        if (space <= kDenseLimit) {
            std::vector<qint32> slot(space, -1);
            for (size_t i = 0; i < n; ++i) {
                const quint32 m = quint32(codes[size_t(included[i])]);
                qint32 &s = slot[cur[i] * card + m];
                if (s < 0) {
                    s = qint32(next++);
                    made.emplace_back(cur[i], m);
                }
                cur[i] = quint32(s);
            }
        } else {
            std::unordered_map<quint64, quint32> slot;
            // The reserve is capped at 65,536 buckets whatever n is.
            slot.reserve(std::min<size_t>(n, size_t(1) << 16));
            for (size_t i = 0; i < n; ++i) {
                const quint32 m = quint32(codes[size_t(included[i])]);
                // try_emplace stores next only for an unseen key; an existing key returns its
                // earlier number.
                const auto [it, isNew] = slot.try_emplace(cur[i] * card + m, next);
                if (isNew) {
                    ++next;
                    made.emplace_back(cur[i], m);
                }
                cur[i] = it->second;
            }
        }
        // Parents are already in display order, so sorting on (parent position << 32 | member
        // rank) groups children under their parent in that order and orders them by rank within
        // it.
        const std::vector<int> &rank = ranks(axisDims[level]);
        std::vector<std::pair<quint64, quint32>> keyed(made.size());
        for (size_t id = 0; id < made.size(); ++id)
            keyed[id] = {(quint64(made[id].first) << 32) | quint64(rank[made[id].second]),
                         quint32(id)};
        std::sort(keyed.begin(), keyed.end());
        std::vector<quint32> position(made.size());
        auto &sorted = nodes[size_t(level)];
        sorted.resize(made.size());
        for (size_t p = 0; p < keyed.size(); ++p) {
            position[keyed[p].second] = quint32(p);
            sorted[p] = made[keyed[p].second];
        }
        for (size_t i = 0; i < n; ++i)
            cur[i] = position[cur[i]];
        // The number of distinct prefixes at this level becomes the parent count of the next.
        curCount = next;
    }

    // With no axis dimensions there is one empty-tuple leaf holding every fact (cur stays 0); with
    // dimensions but no included facts there are no leaves.
    const size_t leafCount = depth == 0 ? 1 : size_t(curCount);
    axis.leaves.assign(leafCount, std::vector<int>(size_t(depth)));
    // Walks from the leaf up through the parent positions to read its tuple innermost first.
    for (size_t leaf = 0; leaf < leafCount && depth > 0; ++leaf) {
        quint32 at = quint32(leaf);
        for (int level = depth - 1; level >= 0; --level) {
            const auto &[parent, member] = nodes[size_t(level)][at];
            axis.leaves[leaf][size_t(level)] = int(member);
            at = parent;
        }
    }
    axis.leafOf.assign(cur.begin(), cur.end());
    buildLines(axis);
}

void PivotCube::Impl::buildLines(Axis &axis)
{
    axis.lines.clear();
    const int depth = int(axis.dims.size());
    const int leafCount = int(axis.leaves.size());
    axis.stride = depth + 1;
    // Slot 0 is the member line, slot k in 1..depth-1 the subtotal of level depth-1-k, slot depth
    // the total; for depth 2 that is [member, subtotal of level 0, total].
    axis.leafLines.assign(size_t(leafCount) * size_t(axis.stride), -1);
    auto leafLine = [&](int leaf, int slot) -> int & {
        return axis.leafLines[size_t(leaf) * size_t(axis.stride) + size_t(slot)];
    };
    // First leaf of the group open at each level; sized at least 1 so depth 0 still gets a vector.
    std::vector<int> groupStart(size_t(std::max(depth, 1)), 0);
    // Depth 0 makes no member lines, only the Total line over the single leaf.
    for (int i = 0; i < leafCount && depth > 0; ++i) {
        const std::vector<int> &tuple = axis.leaves[size_t(i)];
        PivotLine line;
        line.kind = PivotLineKind::Member;
        line.level = depth - 1;
        line.members = QVector<int>(tuple.begin(), tuple.end());
        line.firstLeaf = i;
        line.endLeaf = i + 1;
        leafLine(i, 0) = int(axis.lines.size());
        axis.lines.append(line);
        // The first level where the next leaf differs; every group at that level or deeper
        // closes here.
        int differs = 0;
        if (i + 1 < leafCount) {
            const std::vector<int> &next = axis.leaves[size_t(i + 1)];
            while (differs < depth && next[size_t(differs)] == tuple[size_t(differs)])
                ++differs;
        }
        // Only levels 0..depth-2 get subtotals, innermost first, so an outer subtotal follows the
        // inner ones: leaves (A,x), (A,y), (B,x) give after leaf 1 the subtotal of A over leaves
        // [0, 2).
        for (int level = depth - 2; level >= 0; --level) {
            if (level < differs)
                continue;
            PivotLine sub;
            sub.kind = PivotLineKind::Subtotal;
            sub.level = level;
            sub.members = QVector<int>(tuple.begin(), tuple.begin() + level + 1);
            sub.firstLeaf = groupStart[size_t(level)];
            sub.endLeaf = i + 1;
            for (int leaf = sub.firstLeaf; leaf < sub.endLeaf; ++leaf)
                leafLine(leaf, depth - 1 - level) = int(axis.lines.size());
            axis.lines.append(sub);
            // The next group at this level opens at the following leaf.
            groupStart[size_t(level)] = i + 1;
        }
    }
    PivotLine total;
    total.kind = PivotLineKind::Total;
    total.level = -1;
    total.firstLeaf = 0;
    total.endLeaf = leafCount;
    // The total covers every leaf; with no leaves its range is empty.
    for (int leaf = 0; leaf < leafCount; ++leaf)
        leafLine(leaf, depth) = int(axis.lines.size());
    axis.lines.append(total);
}

void PivotCube::Impl::build()
{
    // Facts of excluded members drop out before anything is counted.
    const size_t factCount = cents.size();
    // Per filtered dimension, a pointer to its codes and one flag per member id; a dimension whose
    // excluded names match no member adds no filter.
    std::vector<std::pair<const std::vector<int> *, std::vector<char>>> filters;
    for (const Dim &d : dims) {
        if (d.excluded.isEmpty())
            continue;
        std::vector<char> out(size_t(d.names.size()), 0);
        bool any = false;
        for (const QString &name : d.excluded) {
            const auto it = d.ids.constFind(name);
            if (it != d.ids.constEnd()) {
                out[size_t(it.value())] = 1;
                any = true;
            }
        }
        if (any)
            filters.emplace_back(&d.codes, std::move(out));
    }
    included.clear();
    included.reserve(factCount);
    // A fact stays only if none of its members is flagged.
    for (size_t f = 0; f < factCount; ++f) {
        bool keep = true;
        for (const auto &[codes, out] : filters)
            if (out[size_t((*codes)[f])]) {
                keep = false;
                break;
            }
        if (keep)
            included.push_back(int(f));
    }

    buildAxis(rowAxis, rows);
    buildAxis(colAxis, cols);

    // Facts grouped by row leaf (a counting sort), then summed per pair of leaves, then each
    // row line gathers the leaf cells under it onto the column lines they belong to.
    const int rowLeaves = int(rowAxis.leaves.size()), colLeaves = int(colAxis.leaves.size());
    // Counting sort: with leafOf [1, 0, 1] the counts [0, 1, 2] become prefix sums [0, 1, 3], and
    // byRow becomes [1, 0, 2].
    std::vector<int> bucket(size_t(rowLeaves) + 1, 0);
    for (const int leaf : rowAxis.leafOf)
        ++bucket[size_t(leaf) + 1];
    for (int r = 0; r < rowLeaves; ++r)
        bucket[size_t(r) + 1] += bucket[size_t(r)];
    std::vector<int> byRow(included.size());
    {
        // One write cursor per row leaf, starting at its bucket's start.
        std::vector<int> next(bucket.begin(), bucket.end() - 1);
        for (size_t i = 0; i < included.size(); ++i)
            byRow[size_t(next[size_t(rowAxis.leafOf[i])]++)] = int(i);
    }
    // Rows are row leaves, columns are column leaves.
    CellRows leafCells;
    leafCells.start.reserve(size_t(rowLeaves) + 1);
    RowAccumulator leafRow(colLeaves);
    for (int r = 0; r < rowLeaves; ++r) {
        for (int k = bucket[size_t(r)]; k < bucket[size_t(r) + 1]; ++k) {
            const size_t i = size_t(byRow[size_t(k)]);
            const size_t f = size_t(included[i]);
            leafRow.addFact(colAxis.leafOf[i], cents[f], weights[f]);
        }
        // Flushed even when the leaf has no facts, so leafCells row r is row leaf r.
        leafRow.flush(leafCells);
    }
    cells.clear();
    cells.start.reserve(size_t(rowAxis.lines.size()) + 1);
    RowAccumulator lineRow(int(colAxis.lines.size()));
    const int colStride = colAxis.stride;
    // A row line merges the leaf rows in its range; each leaf cell is added to all colStride
    // column lines its column leaf feeds (member, subtotals, total).
    for (const PivotLine &line : std::as_const(rowAxis.lines)) {
        for (int leaf = line.firstLeaf; leaf < line.endLeaf; ++leaf)
            for (int k = leafCells.start[size_t(leaf)]; k < leafCells.start[size_t(leaf) + 1]; ++k) {
                const int *targets = &colAxis.leafLines[size_t(leafCells.cols[size_t(k)])
                                                        * size_t(colStride)];
                for (int b = 0; b < colStride; ++b)
                    lineRow.add(targets[b], leafCells.values[size_t(k)]);
            }
        lineRow.flush(cells);
    }
    // Set only after the whole rebuild has finished.
    dirty = false;
}

// ---------------------------------------------------------------------------------------------

PivotCube::PivotCube() : d(std::make_unique<Impl>()) {}
// Defaulted here where Impl is complete, as std::unique_ptr requires.
PivotCube::~PivotCube() = default;

// Only marks the view stale; the rebuild waits for the next read.
void PivotCube::touch() { d->dirty = true; }

// Callable from const readers because constness does not reach through the unique_ptr to Impl.
void PivotCube::ensureBuilt() const
{
    if (d->dirty)
        d->build();
}

// Facts already held get the empty member in the new dimension so codes stays aligned with cents;
// the new dimension starts in Spare.
int PivotCube::addDimension(const PivotDimension &dimension)
{
    Impl::Dim dim;
    dim.def = dimension;
    if (!d->cents.empty()) // facts already held fall under the empty member
        dim.codes.assign(d->cents.size(), Impl::intern(dim, dimension.emptyMember));
    d->dims.push_back(std::move(dim));
    touch();
    return int(d->dims.size()) - 1;
}

int PivotCube::dimensionCount() const { return int(d->dims.size()); }

const PivotDimension &PivotCube::dimension(int dim) const { return d->dims.at(size_t(dim)).def; }

// Linear search; the first dimension with that name wins.
int PivotCube::dimensionIndex(const QString &name) const
{
    for (size_t i = 0; i < d->dims.size(); ++i)
        if (d->dims[i].def.name == name)
            return int(i);
    return -1;
}

// Member ids restart from 0, while excluded names and areas stay, so filters apply again once the
// same names come back.
void PivotCube::clearFacts()
{
    d->cents.clear();
    d->weights.clear();
    for (Impl::Dim &dim : d->dims) {
        dim.codes.clear();
        dim.names.clear();
        dim.ids.clear();
        dim.rank.clear();
    }
    touch();
}

void PivotCube::reserveFacts(int count)
{
    d->cents.reserve(size_t(count));
    d->weights.reserve(size_t(count));
    for (Impl::Dim &dim : d->dims)
        dim.codes.reserve(size_t(count));
}

// Also true for an empty string.
static bool isBlank(const QString &s)
{
    for (const QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

int PivotCube::internMember(int dim, const QString &name)
{
    Impl::Dim &dm = d->dims.at(size_t(dim));
    touch();
    // Blank and empty names map to the empty member, which is made on first use.
    return Impl::intern(dm, isBlank(name) ? dm.def.emptyMember : name);
}

// Missing trailing values count as blank and so go to the empty member; values beyond the
// dimension count are ignored.
int PivotCube::addFact(const QStringList &values, qint64 cents, qint64 weight)
{
    const int n = dimensionCount();
    std::vector<int> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ids[size_t(i)] = internMember(i, i < values.size() ? values.at(i) : QString());
    return addFactIds(ids.data(), cents, weight);
}

// memberIds must hold one entry per dimension; each id is checked against that dimension's member
// count and a bad one throws std::out_of_range.
int PivotCube::addFactIds(const int *memberIds, qint64 cents, qint64 weight)
{
    for (size_t i = 0; i < d->dims.size(); ++i) {
        Impl::Dim &dim = d->dims[i];
        const int id = memberIds[i];
        if (id < 0 || id >= dim.names.size())
            throw std::out_of_range("PivotCube::addFactIds: unknown member id");
        dim.codes.push_back(id);
    }
    d->cents.push_back(cents);
    d->weights.push_back(weight);
    touch();
    return int(d->cents.size()) - 1;
}

int PivotCube::factCount() const { return int(d->cents.size()); }
// at() throws std::out_of_range for a bad fact index.
qint64 PivotCube::factCents(int fact) const { return d->cents.at(size_t(fact)); }
qint64 PivotCube::factWeight(int fact) const { return d->weights.at(size_t(fact)); }

int PivotCube::factMember(int fact, int dim) const
{
    return d->dims.at(size_t(dim)).codes.at(size_t(fact));
}

int PivotCube::memberCount(int dim) const { return int(d->dims.at(size_t(dim)).names.size()); }

QString PivotCube::memberName(int dim, int member) const
{
    // QVector::value gives an empty string for an unknown member id.
    return d->dims.at(size_t(dim)).names.value(member);
}

int PivotCube::memberId(int dim, const QString &name) const
{
    return d->dims.at(size_t(dim)).ids.value(name, -1);
}

QVector<int> PivotCube::membersInOrder(int dim) const
{
    // Inverts rank so that out[position] is the member id shown there.
    const std::vector<int> rank = d->ranks(dim);
    QVector<int> out(int(rank.size()));
    for (size_t id = 0; id < rank.size(); ++id)
        out[rank[id]] = int(id);
    return out;
}

QStringList PivotCube::memberNamesInOrder(int dim) const
{
    QStringList out;
    for (int id : membersInOrder(dim))
        out.append(memberName(dim, id));
    return out;
}

// Out-of-range and already placed dimensions are skipped; one listed in both rows and columns
// stays in rows because rows are placed first.
void PivotCube::setLayout(const QVector<int> &rows, const QVector<int> &columns)
{
    for (Impl::Dim &dim : d->dims)
        dim.area = PivotArea::Spare;
    d->rows.clear();
    d->cols.clear();
    for (int r : rows)
        if (r >= 0 && r < dimensionCount() && d->dims[size_t(r)].area == PivotArea::Spare) {
            d->rows.append(r);
            d->dims[size_t(r)].area = PivotArea::Rows;
        }
    for (int c : columns)
        if (c >= 0 && c < dimensionCount() && d->dims[size_t(c)].area == PivotArea::Spare) {
            d->cols.append(c);
            d->dims[size_t(c)].area = PivotArea::Columns;
        }
    touch();
}

QVector<int> PivotCube::rowDimensions() const { return d->rows; }
QVector<int> PivotCube::columnDimensions() const { return d->cols; }

QVector<int> PivotCube::spareDimensions() const
{
    QVector<int> out;
    for (size_t i = 0; i < d->dims.size(); ++i)
        if (d->dims[i].area == PivotArea::Spare)
            out.append(int(i));
    return out;
}

PivotArea PivotCube::area(int dim) const { return d->dims.at(size_t(dim)).area; }

void PivotCube::moveDimension(int dim, PivotArea area, int position)
{
    if (dim < 0 || dim >= dimensionCount())
        return;
    QVector<int> rows = d->rows, cols = d->cols;
    const PivotArea from = this->area(dim);
    // The position counts in the target axis as it is before the move.
    if (from == area && area != PivotArea::Spare) {
        QVector<int> &axis = area == PivotArea::Rows ? rows : cols;
        const int old = int(axis.indexOf(dim));
        if (position >= 0 && old < position)
            --position;
    }
    rows.removeAll(dim);
    cols.removeAll(dim);
    if (area != PivotArea::Spare) {
        QVector<int> &axis = area == PivotArea::Rows ? rows : cols;
        // A negative or too large position appends at the end.
        if (position < 0 || position > axis.size())
            position = int(axis.size());
        axis.insert(position, dim);
    }
    setLayout(rows, cols);
}

void PivotCube::setExcludedMembers(int dim, const QSet<QString> &names)
{
    // Replaces the previous set rather than adding to it.
    d->dims.at(size_t(dim)).excluded = names;
    touch();
}

QSet<QString> PivotCube::excludedMembers(int dim) const { return d->dims.at(size_t(dim)).excluded; }

bool PivotCube::isFiltered(int dim) const { return !d->dims.at(size_t(dim)).excluded.isEmpty(); }

void PivotCube::clearFilter(int dim) { setExcludedMembers(dim, {}); }

const QVector<PivotLine> &PivotCube::rowLines() const
{
    ensureBuilt();
    return d->rowAxis.lines;
}

const QVector<PivotLine> &PivotCube::columnLines() const
{
    ensureBuilt();
    return d->colAxis.lines;
}

PivotCellValue PivotCube::cell(int rowLine, int columnLine) const
{
    ensureBuilt();
    return d->cells.value(rowLine, columnLine);
}

void PivotCube::forEachCell(
    const std::function<void(int rowLine, int columnLine, const PivotCellValue &value)> &f) const
{
    ensureBuilt();
    const CellRows &c = d->cells;
    for (int r = 0; r < c.rowCount(); ++r)
        for (int k = c.start[size_t(r)]; k < c.start[size_t(r) + 1]; ++k)
            f(r, c.cols[size_t(k)], c.values[size_t(k)]);
}

// Value divides cents by 100, so 12345 gives 123.45; the percentage modes compare with the Total
// row in this column or the grand total, so 2500 of 10000 gives 25.0, and a zero whole gives 0.
double PivotCube::displayValue(int rowLine, int columnLine, PivotDisplayMode mode) const
{
    const PivotCellValue v = cell(rowLine, columnLine);
    qint64 whole = 0;
    switch (mode) {
    case PivotDisplayMode::Value:
        return double(v.cents) / 100.0;
    case PivotDisplayMode::PercentOfColumn:
        whole = cell(rowTotalLine(), columnLine).cents;
        break;
    case PivotDisplayMode::PercentOfTotal:
        whole = cell(rowTotalLine(), columnTotalLine()).cents;
        break;
    }
    return whole == 0 ? 0.0 : double(v.cents) * 100.0 / double(whole);
}

QVector<int> PivotCube::cellFacts(int rowLine, int columnLine) const
{
    ensureBuilt();
    QVector<int> out;
    const auto &rl = d->rowAxis.lines, &cl = d->colAxis.lines;
    if (rowLine < 0 || rowLine >= rl.size() || columnLine < 0 || columnLine >= cl.size())
        return out;
    const PivotLine &r = rl[rowLine], &c = cl[columnLine];
    // A linear scan over the included facts; a fact matches when both its row leaf and its column
    // leaf fall in the lines' leaf ranges.
    for (size_t i = 0; i < d->included.size(); ++i) {
        const int rowLeaf = d->rowAxis.leafOf[i], colLeaf = d->colAxis.leafOf[i];
        if (rowLeaf >= r.firstLeaf && rowLeaf < r.endLeaf && colLeaf >= c.firstLeaf
            && colLeaf < c.endLeaf)
            out.append(d->included[i]);
    }
    return out;
}

// Built first because included holds the filtered facts; an unknown dimension or member gives an
// empty list, and no members at all gives every included fact.
QVector<int> PivotCube::factsMatching(const QList<PivotMemberRef> &members) const
{
    ensureBuilt();
    std::vector<std::pair<const std::vector<int> *, int>> wanted;
    for (const PivotMemberRef &m : members) {
        const int dim = dimensionIndex(m.dimension);
        if (dim < 0)
            return {};
        const int id = memberId(dim, m.member);
        if (id < 0)
            return {};
        wanted.emplace_back(&d->dims[size_t(dim)].codes, id);
    }
    QVector<int> out;
    for (const int f : d->included) {
        bool match = true;
        for (const auto &[codes, id] : wanted)
            if ((*codes)[size_t(f)] != id) {
                match = false;
                break;
            }
        if (match)
            out.append(f);
    }
    return out;
}

PivotCellRef PivotCube::cellRef(int rowLine, int columnLine) const
{
    ensureBuilt();
    PivotCellRef ref;
    ref.rowLine = rowLine;
    ref.columnLine = columnLine;
    // Adds the line's members outer to inner; a Total line adds none, and an out-of-range line
    // keeps the kind Member and adds nothing.
    auto take = [&](const Axis &axis, int line, PivotLineKind &kind) {
        if (line < 0 || line >= axis.lines.size())
            return;
        const PivotLine &l = axis.lines[line];
        kind = l.kind;
        for (int level = 0; level < l.members.size(); ++level) {
            const int dim = axis.dims[level];
            ref.members.append({dimension(dim).name, memberName(dim, l.members[level])});
        }
    };
    take(d->rowAxis, rowLine, ref.rowKind);
    take(d->colAxis, columnLine, ref.columnKind);
    return ref;
}

QString PivotCube::lineText(PivotArea axis, int line, int level, const QString &totalCaption) const
{
    ensureBuilt();
    const Axis &a = axis == PivotArea::Rows ? d->rowAxis : d->colAxis;
    if (line < 0 || line >= a.lines.size())
        return {};
    const PivotLine &l = a.lines[line];
    if (l.kind == PivotLineKind::Total)
        return totalCaption;
    if (level < 0 || level >= l.members.size())
        return {};
    const QString name = memberName(a.dims[level], l.members[level]);
    // Only the subtotal's own level gets the "Total " prefix; its outer levels give plain names,
    // and levels past the line's level give an empty string.
    return l.kind == PivotLineKind::Subtotal && level == l.level
               ? QStringLiteral("Total ") + name
               : name;
}
