#pragma once

#include "platform/FieldType.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

// The distinct texts of one column, each held once. Report rows repeat a few hundred
// names hundreds of thousands of times; a row keeps only the code of its text.
// Code 0 stands for null; codes never change while the dictionary lives.
class TextDictionary
{
public:
    quint32 intern(const QString &text);
    const QString &text(quint32 code) const { return m_texts[code - 1]; }
    int size() const { return int(m_texts.size()); }
    void clear();
    // Drops the index used to find texts; intern() rebuilds it when called again.
    void releaseIndex();

private:
    void rehash(size_t slotCount);
    std::vector<QString> m_texts;
    std::vector<quint32> m_slots; // open addressing: code, 0 when free
    std::vector<size_t> m_hashes; // per code, so growing never hashes a text twice
};

// One column of a dataset's rows, stored by type: numbers in place, text as codes into
// the column's dictionary, blobs as they are. Rows are addressed by physical index.
class ColumnStore
{
public:
    explicit ColumnStore(FieldType type) : m_type(type) {}

    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    void reserve(int rows);
    void clear();

    void appendNull();
    // The fetch path: a value typed as the database layer delivers it, null as invalid.
    void appendFetched(const QVariant &v);

    bool isNull(int row) const
    {
        return m_type == FieldType::String ? m_codes[size_t(row)] == 0 : bool(m_nulls[size_t(row)]);
    }
    QVariant value(int row) const;
    // The value must already have the column's type (see ClientDataSet's conversion).
    void setValue(int row, const QVariant &v);

    // Raw storage for comparisons that build no QVariant: integer, money cents, Julian
    // day, milliseconds, or the bits of a double.
    qint64 number(int row) const { return m_nums[size_t(row)]; }
    quint32 textCode(int row) const { return m_codes[size_t(row)]; }
    const QString &text(int row) const;
    const TextDictionary &dictionary() const { return m_dict; }
    // No more text will be added to the column (a read-only dataset after its fetch).
    void freeze() { m_dict.releaseIndex(); }

private:
    void setFromFetched(int row, const QVariant &v);

    FieldType m_type;
    int m_size = 0;
    std::vector<qint64> m_nums;
    std::vector<quint32> m_codes;
    std::vector<QByteArray> m_blobs;
    std::vector<quint8> m_nulls; // all but text, whose null is code 0
    TextDictionary m_dict;
};

// Value helpers shared by the dataset's editing, view and apply step.
namespace DataValue {

inline bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
// Equal as stored: nulls equal only nulls, money by cents.
bool same(const QVariant &a, const QVariant &b);
// Orders two values of a field's type; null first, text without regard to case.
int compare(const QVariant &a, const QVariant &b, FieldType type);

} // namespace DataValue
