/*
 * Stores one dataset column by type and interns its texts. TextDictionary keeps each distinct text
 * once, with an open-addressing table of codes (index plus one) and a cached hash per code.
 * ColumnStore keeps one vector of row values chosen by its FieldType, plus m_nulls for every type
 * but String, whose null is code 0. Rows enter through appendNull and appendFetched; appendFetched
 * tries a typed fast path and otherwise falls back to setValue's conversion. value rebuilds a
 * QVariant from the raw slot, and DataValue gives the null-aware equality and ordering used on
 * those QVariants.
 */
#include "platform/ColumnStore.h"
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <cstring>

// ---------------------------------------------------------------- TextDictionary

quint32 TextDictionary::intern(const QString &text)
{
    // At most half full, so that a probe meets a free slot soon.
    if ((m_texts.size() + 1) * 2 > m_slots.size()) {
        // Growth keeps at least four slots per text, in a power of two from 64, so the mask below
        // works. With 32 texts in 64 slots, the 33rd grows the table to 256, the first of 64, 128,
        // 256 not below 132.
        size_t slotCount = 64;
        while (slotCount < (m_texts.size() + 1) * 4)
            slotCount *= 2;
        rehash(slotCount);
    }
    // Linear probe: a free slot means the text is new and gets the next code, while a stored code
    // is taken only when both its cached hash and its text match.
    const size_t h = qHash(QStringView(text));
    const size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const quint32 code = m_slots[i];
        if (code == 0) {
            m_texts.push_back(text);
            m_hashes.push_back(h);
            // Codes start at 1 so that 0 can mark a free slot here and a null in ColumnStore.
            m_slots[i] = quint32(m_texts.size());
            return m_slots[i];
        }
        if (m_hashes[code - 1] == h && m_texts[code - 1] == text)
            return code;
    }
}

void TextDictionary::rehash(size_t slotCount)
{
    // After releaseIndex the hashes are gone while the texts stay, so they are computed again once
    // before the slots are refilled.
    if (m_hashes.size() != m_texts.size()) {
        m_hashes.resize(m_texts.size());
        for (size_t c = 0; c < m_texts.size(); ++c)
            m_hashes[c] = qHash(QStringView(m_texts[c]));
    }
    m_slots.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    // Every existing code is reinserted with its old value, so codes already held by rows stay
    // valid across growth.
    for (size_t c = 0; c < m_texts.size(); ++c) {
        size_t i = m_hashes[c] & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = quint32(c + 1);
    }
}

void TextDictionary::clear()
{
    m_texts.clear();
    // With the slots empty, the next intern rebuilds the table at 64 slots.
    m_slots.clear();
    m_hashes.clear();
}

void TextDictionary::releaseIndex()
{
    // Swapping with empty vectors gives their memory back; the texts stay, so every code can still
    // be read.
    std::vector<quint32>().swap(m_slots);
    std::vector<size_t>().swap(m_hashes);
}

// ---------------------------------------------------------------- ColumnStore

namespace {

const QString &emptyText()
{
    // One shared empty string lets text() return a reference for null rows.
    static const QString empty;
    return empty;
}

} // namespace

void ColumnStore::reserve(int rows)
{
    const size_t n = size_t(std::max(rows, 0));
    switch (m_type) {
    // Text rows keep no null flags, so only the codes are reserved.
    case FieldType::String: m_codes.reserve(n); return;
    case FieldType::Blob: m_blobs.reserve(n); break;
    default: m_nums.reserve(n); break;
    }
    m_nulls.reserve(n);
}

void ColumnStore::clear()
{
    m_size = 0;
    std::vector<qint64>().swap(m_nums);
    std::vector<quint32>().swap(m_codes);
    std::vector<QByteArray>().swap(m_blobs);
    std::vector<quint8>().swap(m_nulls);
    m_dict.clear();
}

void ColumnStore::appendNull()
{
    switch (m_type) {
    // A null text is code 0 with no entry in m_nulls; other types push a zero or empty placeholder
    // and a null flag of 1.
    case FieldType::String: m_codes.push_back(0); ++m_size; return;
    case FieldType::Blob: m_blobs.emplace_back(); break;
    default: m_nums.push_back(0); break;
    }
    m_nulls.push_back(1);
    ++m_size;
}

// Values arrive typed from the database layer: reading them straight out of the variant
// keeps the open of a large table cheap.
void ColumnStore::appendFetched(const QVariant &v)
{
    if (!v.isValid()) {
        appendNull();
        return;
    }
    // Each fast path reads the variant's own storage and needs the exact type the database layer
    // delivers; Double, DateTime, Blob and any other type fall through.
    const int id = v.typeId();
    switch (m_type) {
    case FieldType::String:
        if (id == QMetaType::QString) {
            m_codes.push_back(m_dict.intern(*static_cast<const QString *>(v.constData())));
            ++m_size;
            return;
        }
        break;
    case FieldType::Integer:
        if (id == QMetaType::LongLong) {
            m_nums.push_back(*static_cast<const qlonglong *>(v.constData()));
            m_nulls.push_back(0);
            ++m_size;
            return;
        }
        break;
    case FieldType::Money:
        if (v.metaType() == QMetaType::fromType<Money>()) {
            m_nums.push_back(static_cast<const Money *>(v.constData())->cents());
            m_nulls.push_back(0);
            ++m_size;
            return;
        }
        break;
    case FieldType::Date:
        if (id == QMetaType::QDate) {
            m_nums.push_back(static_cast<const QDate *>(v.constData())->toJulianDay());
            m_nulls.push_back(0);
            ++m_size;
            return;
        }
        break;
    default:
        break;
    }
    // The fallback appends a null row, then lets setValue convert the variant into it, keeping
    // m_size and every vector in step.
    appendNull();
    setValue(m_size - 1, v);
}

const QString &ColumnStore::text(int row) const
{
    const quint32 code = m_codes[size_t(row)];
    return code == 0 ? emptyText() : m_dict.text(code);
}

QVariant ColumnStore::value(int row) const
{
    const size_t r = size_t(row);
    if (m_type == FieldType::String) {
        const quint32 code = m_codes[r];
        return code == 0 ? QVariant() : QVariant(m_dict.text(code));
    }
    // For non-text types the flag decides, whatever placeholder sits in the number slot.
    if (m_nulls[r])
        return QVariant();
    switch (m_type) {
    case FieldType::Integer: return QVariant(qlonglong(m_nums[r]));
    case FieldType::Money: return QVariant::fromValue(Money::fromCents(m_nums[r]));
    case FieldType::Double: {
        double d;
        // A Double is kept as the raw bits of its 64-bit value in the qint64 slot, and memcpy
        // copies them back unchanged.
        std::memcpy(&d, &m_nums[r], sizeof d);
        return d;
    }
    case FieldType::Date: return QDate::fromJulianDay(m_nums[r]);
    case FieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(m_nums[r]);
    case FieldType::Blob: return m_blobs[r];
    case FieldType::String: break;
    }
    return QVariant();
}

void ColumnStore::setValue(int row, const QVariant &v)
{
    const size_t r = size_t(row);
    const bool null = DataValue::isNull(v);
    if (m_type == FieldType::String) {
        // A new text grows the dictionary; a replaced text stays in it.
        m_codes[r] = null ? 0 : m_dict.intern(v.toString());
        return;
    }
    m_nulls[r] = null ? 1 : 0;
    switch (m_type) {
    case FieldType::Integer: m_nums[r] = null ? 0 : v.toLongLong(); break;
    case FieldType::Money:
        // A Money variant keeps its cents; any other value is read as a double and converted by
        // Money::fromDouble.
        m_nums[r] = null ? 0
                    : v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().cents()
                                                                   : Money::fromDouble(v.toDouble()).cents();
        break;
    case FieldType::Double: {
        const double d = null ? 0.0 : v.toDouble();
        std::memcpy(&m_nums[r], &d, sizeof d);
        break;
    }
    case FieldType::Date: m_nums[r] = null ? 0 : v.toDate().toJulianDay(); break;
    case FieldType::DateTime: m_nums[r] = null ? 0 : v.toDateTime().toMSecsSinceEpoch(); break;
    case FieldType::Blob: m_blobs[r] = null ? QByteArray() : v.toByteArray(); break;
    case FieldType::String: break;
    }
}

// ---------------------------------------------------------------- DataValue

namespace DataValue {

bool same(const QVariant &a, const QVariant &b)
{
    // A null equals only another null, and invalid and null variants count alike through isNull.
    if (isNull(a) || isNull(b))
        return isNull(a) == isNull(b);
    if (a.metaType() == QMetaType::fromType<Money>() && b.metaType() == QMetaType::fromType<Money>())
        return a.value<Money>() == b.value<Money>();
    return a == b;
}

int compare(const QVariant &a, const QVariant &b, FieldType type)
{
    const bool an = isNull(a), bn = isNull(b);
    // Nulls sort first: a null against a value gives -1, a value against a null 1, and two nulls
    // 0.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (type) {
    case FieldType::Integer: return order(a.toLongLong(), b.toLongLong());
    case FieldType::Money: return order(a.value<Money>().cents(), b.value<Money>().cents());
    case FieldType::Double: return order(a.toDouble(), b.toDouble());
    case FieldType::Date: return order(a.toDate().toJulianDay(), b.toDate().toJulianDay());
    case FieldType::DateTime: return order(a.toDateTime(), b.toDateTime());
    // String, Blob and any other type compare as text without regard to case.
    default: return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
}

} // namespace DataValue
