#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

enum class PivotArea { Rows, Columns, Spare };

enum class PivotMemberOrder {
    ByName,   // alphabetical (pt-BR collation)
    FirstMet, // in the order of the fact rows: months read in date order stay in calendar order
};

// How a cell's sum is shown: the amount, its share of the column's total, or its share of
// the grand total (shares in percent).
enum class PivotDisplayMode { Value, PercentOfColumn, PercentOfTotal };

struct PivotDimension
{
    QString name;        // the program's name for it ("Atividade")
    QString caption;     // what the user sees ("ATIVIDADE")
    PivotMemberOrder order = PivotMemberOrder::ByName;
    QString emptyMember; // where facts without a value go ("SEM ATIVIDADE")
};

// One row (or column) of the laid-out view. The axis' leaves are its distinct member tuples
// in display order; a line covers the leaves [firstLeaf, endLeaf).
enum class PivotLineKind { Member, Subtotal, Total };

struct PivotLine
{
    PivotLineKind kind = PivotLineKind::Member;
    // Member: the innermost level; Subtotal: the level of the outer member it totals; Total: -1.
    int level = -1;
    QVector<int> members; // member ids of levels 0..level
    int firstLeaf = 0;
    int endLeaf = 0;
};

struct PivotCellValue
{
    qint64 cents = 0;
    qint64 weight = 0; // sum of the facts' weights (entries behind pre-aggregated facts)
    qint32 facts = 0;  // fact rows in the cell; none means the cell is empty
    bool isEmpty() const { return facts == 0; }
};

struct PivotMemberRef
{
    QString dimension; // PivotDimension::name
    QString member;
    bool operator==(const PivotMemberRef &) const = default;
};

// A cell of the view told by its members, for a drill-down.
struct PivotCellRef
{
    int rowLine = -1;
    int columnLine = -1;
    PivotLineKind rowKind = PivotLineKind::Member;
    PivotLineKind columnKind = PivotLineKind::Member;
    QList<PivotMemberRef> members; // row members outer to inner, then column members
};

// An in-memory cube: fact rows with one text member per dimension and one measure summed in
// cents, laid out as rows x columns with subtotals and totals. Re-laying out and filtering work
// on the facts already held; nothing is read again.
//
//     PivotCube cube;
//     const int atv = cube.addDimension({"Atividade", "ATIVIDADE", PivotMemberOrder::ByName,
//                                        "SEM ATIVIDADE"});
//     const int mes = cube.addDimension({"Mes", "MES", PivotMemberOrder::FirstMet, "SEM DATA"});
//     cube.setLayout({atv}, {mes});
//     cube.addFact({"SAUDE", "Janeiro 2007"}, 12345);
//     cube.cell(0, 0).cents; // 12345
//
// Facts may be rows already summed elsewhere (by SQL, per member codes and month): give their
// number of entries as the weight; the cube adds weights up beside the cents.
class PivotCube
{
public:
    PivotCube();
    ~PivotCube();
    PivotCube(const PivotCube &) = delete;
    PivotCube &operator=(const PivotCube &) = delete;

    // --- dimensions; a new one starts in the spare list
    int addDimension(const PivotDimension &dimension);
    int dimensionCount() const;
    const PivotDimension &dimension(int dim) const;
    int dimensionIndex(const QString &name) const; // -1 if unknown

    // --- facts
    // Drops facts and members; dimensions, layout and filters (kept by member name) stay.
    void clearFacts();
    void reserveFacts(int count);
    // The id of a member, made on first use; an empty or blank name gives the empty member.
    int internMember(int dim, const QString &name);
    // values: one per dimension, in the order the dimensions were added. Returns the fact index.
    int addFact(const QStringList &values, qint64 cents, qint64 weight = 1);
    // memberIds: one internMember() id per dimension.
    int addFactIds(const int *memberIds, qint64 cents, qint64 weight = 1);
    int factCount() const;
    qint64 factCents(int fact) const;
    qint64 factWeight(int fact) const;
    int factMember(int fact, int dim) const;

    // --- members
    int memberCount(int dim) const;
    QString memberName(int dim, int member) const; // always the whole name
    int memberId(int dim, const QString &name) const; // -1 if absent
    QVector<int> membersInOrder(int dim) const;
    QStringList memberNamesInOrder(int dim) const;

    // --- layout
    // Dimensions in neither list go to the spare list.
    void setLayout(const QVector<int> &rows, const QVector<int> &columns);
    QVector<int> rowDimensions() const;
    QVector<int> columnDimensions() const;
    QVector<int> spareDimensions() const; // in the order they were added
    PivotArea area(int dim) const;
    // position: index in the target axis (-1 = last); ignored for the spare list.
    void moveDimension(int dim, PivotArea area, int position = -1);

    // --- member filters, by name: facts of an excluded member leave every cell and total
    void setExcludedMembers(int dim, const QSet<QString> &names);
    QSet<QString> excludedMembers(int dim) const;
    bool isFiltered(int dim) const;
    void clearFilter(int dim);

    // --- the laid-out view (rebuilt on first use after a change)
    // Member lines in display order with the outer members' subtotals after their group;
    // the last line is always the Total line.
    const QVector<PivotLine> &rowLines() const;
    const QVector<PivotLine> &columnLines() const;
    int rowTotalLine() const { return int(rowLines().size()) - 1; }
    int columnTotalLine() const { return int(columnLines().size()) - 1; }
    PivotCellValue cell(int rowLine, int columnLine) const;
    // Every filled cell, row lines ascending, column lines ascending within a row.
    void forEachCell(const std::function<void(int rowLine, int columnLine,
                                              const PivotCellValue &value)> &f) const;
    // The cell as shown: amount in units (cents / 100) or a percentage.
    double displayValue(int rowLine, int columnLine, PivotDisplayMode mode) const;
    // The fact rows behind a cell (filters applied); their cents add up to the cell.
    QVector<int> cellFacts(int rowLine, int columnLine) const;
    // The fact rows matching every given member (filters applied).
    QVector<int> factsMatching(const QList<PivotMemberRef> &members) const;
    PivotCellRef cellRef(int rowLine, int columnLine) const;
    // Text of a line's header at one level: the member's name, "Total <member>" for a
    // subtotal, the given total caption for the Total line.
    QString lineText(PivotArea axis, int line, int level, const QString &totalCaption) const;

private:
    struct Impl;
    void ensureBuilt() const;
    void touch();
    std::unique_ptr<Impl> d;
};
