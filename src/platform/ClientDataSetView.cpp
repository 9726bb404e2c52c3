/*
 * Decides which physical rows are visible, in what order, and finds rows among them. rebuildView
 * collects the rows that rowVisible accepts and has sortView stable-sort them with compareRows. It
 * then puts the cursor back on a kept physical row when that row still shows. setFilter,
 * setFiltered, setFilterFunction and setIndexFieldNames change these rules; when the dataset is
 * open they rebuild the view and emit rowsReset and afterScroll. locate scans the view in order
 * and moves the cursor. lookup answers from a per-key-field cache built over all live rows and
 * emptied by invalidateLookupCache.
 */
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/FilterExpression.h"

#include <algorithm>

// The visible rows of a dataset: which rows show (status, filter text, filter function),
// in what order (sort fields), and finding rows in them (locate, lookup).

namespace {

// Builds the text that lookup uses as a key: Money becomes its cents count (12,50 gives "1250")
// and a date its Julian day number. Null gives an empty string, which lookup treats as no key.
QString keyText(const QVariant &v)
{
    if (DataValue::isNull(v))
        return QString();
    if (v.metaType() == QMetaType::fromType<Money>())
        return QString::number(v.value<Money>().cents());
    if (v.metaType().id() == QMetaType::QDate)
        return QString::number(v.toDate().toJulianDay());
    return v.toString();
}

// The rank of each code of a text column in case-insensitive order, texts equal but for
// case sharing a rank: comparing rows then compares two integers.
std::vector<quint32> textRanks(const TextDictionary &dict)
{
    // Dictionary codes run from 1 to n, so slot 0 of folded and ranks stays unused.
    const int n = dict.size();
    std::vector<QString> folded(size_t(n) + 1);
    std::vector<quint32> codes(static_cast<size_t>(n));
    for (int c = 1; c <= n; ++c) {
        folded[size_t(c)] = dict.text(quint32(c)).toCaseFolded();
        codes[size_t(c - 1)] = quint32(c);
    }
    std::sort(codes.begin(), codes.end(),
              [&](quint32 a, quint32 b) { return folded[a].compare(folded[b]) < 0; });
    std::vector<quint32> ranks(size_t(n) + 1, 0);
    quint32 rank = 0;
    // Example: codes 1="b", 2="A", 3="a" fold to "b","a","a" and sort as 2,3,1. Codes 2 and 3 both
    // get rank 0 and code 1 gets rank 1, so the unstable order of equal texts does not matter.
    for (int i = 0; i < n; ++i) {
        if (i > 0 && folded[codes[size_t(i)]] != folded[codes[size_t(i - 1)]])
            ++rank;
        ranks[codes[size_t(i)]] = rank;
    }
    return ranks;
}

} // namespace

// ---------------------------------------------------------------- filter and sort

bool ClientDataSet::rowVisible(int phys) const
{
    // Deleted and Gone rows never show, whatever the filters say.
    const RowStatus st = m_status[size_t(phys)];
    if (st == RowStatus::Deleted || st == RowStatus::Gone)
        return false;
    if (m_filterExpr && !m_filterExpr->matches(*this, phys))
        return false;
    if (m_filterFn && !m_filterFn(*this, phys))
        return false;
    return true;
}

int ClientDataSet::compareRows(int a, int b) const
{
    for (int fi : m_sortFields) {
        const Field &f = *m_fields[size_t(fi)];
        int c;
        if (f.m_kind == FieldKind::Data && f.m_type != FieldType::Double &&
            f.m_type != FieldType::Blob) {
            // Straight from the column storage: sorting a million rows builds no QVariant.
            const ColumnStore &col = m_cols[size_t(f.m_store)];
            const bool an = col.isNull(a), bn = col.isNull(b);
            // A null sorts before any value. Two nulls compare equal, so the next sort field
            // decides.
            if (an || bn) {
                c = an == bn ? 0 : (an ? -1 : 1);
            } else if (f.m_type == FieldType::String) {
                // These ranks exist only while sortView runs, indexed by the row's text code, so
                // this branch is only valid inside a sort.
                const std::vector<quint32> &ranks = m_sortRanks[size_t(f.m_store)];
                const quint32 x = ranks[col.textCode(a)], y = ranks[col.textCode(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                const qint64 x = col.number(a), y = col.number(b);
                c = x < y ? -1 : (x > y ? 1 : 0);
            }
        } else {
            // Lookup, calculated, Double and Blob fields go through QVariant values and compare by
            // the field's type.
            c = DataValue::compare(valueAt(a, fi), valueAt(b, fi), f.m_type);
        }
        // The first field that differs decides. Rows equal on every field return 0, and
        // stable_sort keeps their order.
        if (c != 0)
            return c;
    }
    return 0;
}

void ClientDataSet::sortView()
{
    if (m_sortFields.empty())
        return;
    // Each distinct text is folded once, not at every comparison.
    m_sortRanks.assign(m_cols.size(), {});
    // A column's ranks are built only once, even when its field is listed twice.
    for (int fi : m_sortFields) {
        const Field &f = *m_fields[size_t(fi)];
        if (f.m_kind == FieldKind::Data && f.m_type == FieldType::String &&
            m_sortRanks[size_t(f.m_store)].empty())
            m_sortRanks[size_t(f.m_store)] = textRanks(m_cols[size_t(f.m_store)].dictionary());
    }
    // m_view is filled in ascending physical order, so rows with equal keys stay in read order.
    std::stable_sort(m_view.begin(), m_view.end(),
                     [this](int a, int b) { return compareRows(a, b) < 0; });
    m_sortRanks.clear();
}

void ClientDataSet::rebuildView(int keepPhys)
{
    m_view.clear();
    m_view.reserve(size_t(m_physCount));
    for (int p = 0; p < m_physCount; ++p)
        if (rowVisible(p))
            m_view.push_back(p);
    sortView();
    if (m_view.empty()) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    int at = 0;
    // A keepPhys of -1, or a row now hidden, leaves the cursor on the first visible row.
    if (keepPhys >= 0) {
        auto it = std::find(m_view.begin(), m_view.end(), keepPhys);
        if (it != m_view.end())
            at = int(it - m_view.begin());
    }
    m_cur = at;
    m_bof = at == 0;
    m_eof = false;
}

void ClientDataSet::setFilter(const QString &text)
{
    m_filterText = text;
    // Turning the filter off and on compiles the new text. When closed or unfiltered, the text is
    // only stored and is compiled on the next setFiltered(true).
    if (m_filtered && isOpen()) {
        setFiltered(false);
        setFiltered(true);
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (isEditing())
        post();
    if (!isOpen()) {
        m_filtered = on;
        return;
    }
    // A text that cannot be evaluated changes nothing.
    std::shared_ptr<const FilterExpression> expr;
    if (on && !m_filterText.trimmed().isEmpty())
        expr = FilterExpression::compile(m_filterText, *this);
    m_filtered = on;
    m_filterExpr = expr;
    rebuildView(currentPhysRow());
    emit rowsReset();
    emit afterScroll();
}

void ClientDataSet::setFilterFunction(std::function<bool(const ClientDataSet &, int)> fn)
{
    // Stored even while closed; it takes effect at the next rebuild.
    m_filterFn = std::move(fn);
    if (!isOpen())
        return;
    rebuildView(currentPhysRow());
    emit rowsReset();
    emit afterScroll();
}

void ClientDataSet::setIndexFieldNames(const QString &fields)
{
    // Names are resolved before anything changes, so an unknown name throws from fieldByName and
    // leaves the sort as it was. Empty text gives no sort fields, and the view stays in physical
    // order.
    std::vector<int> idx;
    for (const QString &name : fields.split(';', Qt::SkipEmptyParts))
        idx.push_back(fieldByName(name.trimmed())->m_index);
    if (isEditing())
        post();
    m_sortText = fields;
    m_sortFields = idx;
    if (!isOpen())
        return;
    rebuildView(currentPhysRow());
    emit rowsReset();
    emit afterScroll();
}

// ---------------------------------------------------------------- locate / lookup

bool ClientDataSet::locate(const QString &fields, const QVariantList &values, int options)
{
    checkBrowse("locate");
    QVector<int> idx;
    for (const QString &name : fields.split(';', Qt::SkipEmptyParts))
        idx.append(fieldByName(name.trimmed())->m_index);
    // "CODIGO;NOME" needs exactly two values.
    if (idx.size() != values.size())
        throw TarvoError(QStringLiteral("Locate: número de valores não confere"));
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < int(m_view.size()); ++r) {
        const int p = m_view[size_t(r)];
        bool all = true;
        for (int i = 0; i < idx.size() && all; ++i) {
            const Field &f = *m_fields[size_t(idx[i])];
            const QVariant v = valueAt(p, idx[i]);
            const QVariant &want = values[i];
            const bool vn = DataValue::isNull(v);
            const bool wn = DataValue::isNull(want);
            // A null matches only a null.
            if (vn || wn) {
                all = vn && wn;
            } else if (f.m_type == FieldType::String) {
                const QString s = v.toString(), w = want.toString();
                // PartialKey applies only to text fields: with CaseInsensitive|PartialKey, "ab"
                // matches "ABC".
                all = (options & PartialKey) ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
            } else {
                QVariant conv;
                try {
                    // The wanted value is converted to the field's type. A value that cannot be
                    // converted makes this row a mismatch instead of raising an error, and the
                    // scan goes on.
                    conv = convertIn(f, want);
                } catch (const TarvoError &) {
                    all = false;
                    break;
                }
                all = DataValue::compare(v, conv, f.m_type) == 0;
            }
        }
        if (all) {
            // A pending edit is posted only once a match is found; a failed search leaves the
            // cursor and the edit as they were.
            if (isEditing())
                post();
            m_bof = m_eof = false;
            moveTo(r);
            return true;
        }
    }
    return false;
}

QVariant ClientDataSet::lookup(const QString &keyField, const QVariant &key,
                               const QString &resultField) const
{
    // A closed dataset, an unknown field or a null key give a null result instead of throwing.
    if (!isOpen())
        return QVariant();
    const Field *kf = findField(keyField);
    const Field *rf = findField(resultField);
    if (!kf || !rf)
        return QVariant();
    const QString k = keyText(key);
    if (k.isEmpty())
        return QVariant();
    // The first lookup on a key field indexes every live row, ignoring filter and sort. Each key
    // text maps to its lowest physical row, so duplicates resolve to the first row read. The index
    // lasts until invalidateLookupCache.
    auto it = m_lookupCache.find(kf->m_name);
    if (it == m_lookupCache.end()) {
        QHash<QString, int> index;
        for (int p = 0; p < m_physCount; ++p) {
            const RowStatus st = m_status[size_t(p)];
            if (st == RowStatus::Deleted || st == RowStatus::Gone)
                continue;
            const QString t = keyText(valueAt(p, kf->m_index));
            if (!t.isEmpty() && !index.contains(t))
                index.insert(t, p);
        }
        it = m_lookupCache.insert(kf->m_name, index);
    }
    const int p = it->value(k, -1);
    return p < 0 ? QVariant() : valueAt(p, rf->m_index);
}

void ClientDataSet::invalidateLookupCache() const { m_lookupCache.clear(); }
