/*
 * Holds a query result in memory as one column store per field, indexed by physical row. A view
 * vector maps visible positions to physical rows, and a cursor marks the current position. Field
 * objects read and write through the dataset's current row: data fields come from the query
 * columns, and lookup and calculated fields come from definitions copied in on each fetch. Edits
 * go through edit, append or insert, then setValue, then post or cancel; post records the row in a
 * change log together with its values as first read, and applyUpdates writes the log back through
 * DataSetResolver. A detail dataset reloads with parameters taken from its master whenever the
 * master's cursor moves.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataSetResolver.h"
#include "platform/Errors.h"
#include "platform/FilterExpression.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kReadOnly = QStringLiteral("Conjunto de dados somente para leitura");

} // namespace

// ---------------------------------------------------------------- Field

QVariant Field::value() const { return m_ds->currentValue(*this); }

// Null both when there is no current row and when the stored value is null.
bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

// Money values use their plain text and dates use dd/MM/yyyy; anything else uses the variant's own
// string. A null value gives an empty string.
QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Money: return v.value<Money>().toPlainText();
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return v.toString();
    }
}

qint64 Field::asInt() const { return isNull() ? 0 : value().toLongLong(); }

// An Integer field counts whole units, so a stored 7 becomes 700 cents. Other non-Money values go
// through double. A null value gives a zero Money.
Money Field::asMoney() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (m_type == FieldType::Integer)
        return Money::fromCents(v.toLongLong() * 100);
    return Money::fromDouble(v.toDouble());
}

// A DateTime field yields only its date part.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (m_type == FieldType::DateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// True only for the text "S" after trimming; "s" or "SIM" give false.
bool Field::asBool() const { return asString().trimmed() == QLatin1String("S"); }

QString Field::displayText() const { return ClientDataSet::formatValue(*this, value()); }

// Goes through setCurrentValue, so it needs edit or insert state and a data field, and the value
// is converted to the field's type first.
void Field::setValue(const QVariant &v) { m_ds->setCurrentValue(*this, v); }

// ---------------------------------------------------------------- ClientDataSet

ClientDataSet::ClientDataSet(QObject *parent) : QObject(parent) {}

ClientDataSet::~ClientDataSet() = default;

// Names are stored in upper case without a leading colon, so ":numero" and "NUMERO" set the same
// parameter. param also uppercases its argument.
void ClientDataSet::setParam(const QString &name, const QVariant &value)
{
    QString n = name;
    if (n.startsWith(':'))
        n = n.mid(1);
    m_params.insert(n.toUpper(), value);
}

QVariant ClientDataSet::param(const QString &name) const { return m_params.value(name.toUpper()); }

// An explicitly set table wins. Otherwise the first identifier after FROM is used, so "select *
// from itens i" gives "ITENS". With no match the result is empty, which applyUpdates refuses.
QString ClientDataSet::updateTable() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(m_sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The definition is kept in m_extraDefs with no dataset attached. Each fetch copies it into a new
// Field bound to this dataset, so the returned pointer is the definition, not the field later
// found by name. The field is never written back.
Field *ClientDataSet::addLookupField(const QString &name, const QString &keyField,
                                     ClientDataSet *lookupDs, const QString &lookupKey,
                                     const QString &resultField, FieldType type, int size)
{
    auto f = std::make_unique<Field>();
    f->m_name = name.toUpper();
    f->m_kind = FieldKind::Lookup;
    f->m_type = type;
    f->m_size = size;
    f->m_keyField = keyField.toUpper();
    f->m_lookupDs = lookupDs;
    f->m_lookupKey = lookupKey.toUpper();
    f->m_lookupResult = resultField.toUpper();
    f->m_updatable = false;
    Field *raw = f.get();
    m_extraDefs.push_back(std::move(f));
    return raw;
}

// Like lookup definitions, this one is copied into the live field list on each fetch. fn receives
// the dataset and a physical row number.
Field *ClientDataSet::addCalculatedField(const QString &name, FieldType type, int size, CalcFn fn)
{
    auto f = std::make_unique<Field>();
    f->m_name = name.toUpper();
    f->m_kind = FieldKind::Calculated;
    f->m_type = type;
    f->m_size = size;
    f->m_calc = std::move(fn);
    f->m_updatable = false;
    Field *raw = f.get();
    m_extraDefs.push_back(std::move(f));
    return raw;
}

void ClientDataSet::open()
{
    if (isOpen())
        return;
    if (!m_db)
        throw TarvoError(QStringLiteral("Conjunto de dados sem conexão com o banco."));
    // Detail parameters are taken from the master before the query runs; an empty master yields
    // null parameters. A closed master leaves the parameters as they were.
    if (m_master && m_master->isOpen()) {
        for (int i = 0; i < m_masterFields.size(); ++i)
            setParam(m_detailParams[i], m_master->isEmpty()
                                            ? QVariant()
                                            : m_master->value(m_masterFields[i]));
    }
    fetch();
    m_state = Browse;
    // The filter is compiled after fetch because it resolves field names against the field list
    // that fetch just rebuilt.
    m_filterExpr.reset();
    if (m_filtered && !m_filterText.trimmed().isEmpty())
        m_filterExpr = FilterExpression::compile(m_filterText, *this);
    rebuildView(-1);
    // The cursor starts on the first visible row, or -1 when none. bof is set, and eof is set only
    // when the view is empty.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit stateChanged();
    emit rowsReset();
    emit afterOpen();
    emit afterScroll();
}

void ClientDataSet::fetch()
{
    // Previous field objects of data columns are rebuilt; lookup/calculated definitions stay.
    QHash<QString, std::pair<QString, bool>> labels; // preserve display labels / flags
    for (auto &f : m_fields)
        if (f->m_kind == FieldKind::Data)
            labels.insert(f->m_name, {f->m_label, f->m_required});
    // A refresh reads about as many rows as the last read: room for them at once.
    const int expected = m_physCount;
    m_fields.clear();
    m_cols.clear();
    m_status.clear();
    m_physCount = 0;
    m_log.clear();
    m_logIndex.clear();
    m_awaitingCommit = false;
    // Every row, the change log and pending apply marks are discarded before the new read, so
    // unapplied changes do not survive a fetch.
    invalidateLookupCache();

    m_db->query(
        m_sql, m_params,
        [&](const QVector<ColumnInfo> &c) {
            for (int i = 0; i < c.size(); ++i) {
                auto f = std::make_unique<Field>();
                f->m_ds = this;
                f->m_name = c[i].name;
                f->m_type = c[i].type;
                f->m_size = c[i].size;
                f->m_required = c[i].required;
                f->m_fixedChar = c[i].fixedChar;
                f->m_smallInt = c[i].smallInt;
                f->m_store = i;
                auto it = labels.constFind(f->m_name);
                if (it != labels.constEnd()) {
                    f->m_label = it->first;
                    f->m_required = it->second || f->m_required;
                }
                m_fields.push_back(std::move(f));
                m_cols.emplace_back(c[i].type);
                m_cols.back().reserve(expected);
            }
            m_status.reserve(size_t(expected));
        },
        [&](const QVariant *values) {
            for (size_t i = 0; i < m_cols.size(); ++i)
                m_cols[i].appendFetched(values[i]);
            m_status.push_back(RowStatus::Clean);
            ++m_physCount;
        });
    // Read-only datasets freeze their stores after filling, never before.
    if (m_readOnly)
        for (ColumnStore &c : m_cols)
            c.freeze();
    // Lookup and calculated fields follow the data columns, so their indices start at the column
    // count, in the order they were added.
    for (auto &def : m_extraDefs) {
        auto f = std::make_unique<Field>(*def);
        f->m_ds = this;
        m_fields.push_back(std::move(f));
    }
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fields[size_t(i)]->m_index = i;
    // The key index is resolved only after every index is set. A key name that is not found gives
    // -1, and valueAt then returns null.
    for (auto &f : m_fields)
        if (f->m_kind == FieldKind::Lookup)
            f->m_keyIndex = fieldIndex(f->m_keyField);
    // Sort fields are resolved again against the new field list.
    const QString sort = m_sortText;
    m_sortFields.clear();
    if (!sort.isEmpty())
        for (const QString &name : sort.split(';', Qt::SkipEmptyParts))
            if (Field *f = findField(name.trimmed()))
                m_sortFields.push_back(f->m_index);
}

// Rows, the log and any edit are discarded without signals for the edit itself. Field objects
// remain, so findField still works while the dataset is closed.
void ClientDataSet::close()
{
    if (!isOpen())
        return;
    m_state = Inactive;
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_cols.clear();
    m_status.clear();
    m_physCount = 0;
    m_log.clear();
    m_logIndex.clear();
    m_awaitingCommit = false;
    m_editPhys = -1;
    invalidateLookupCache();
    emit stateChanged();
    emit rowsReset();
    emit afterClose();
}

// A closed dataset is simply opened. An open one cancels any edit, re-reads the data and keeps the
// view position clamped: sitting on row 7 when 5 rows come back leaves the cursor on row 4.
// Because fetch clears the log, unapplied changes are lost.
void ClientDataSet::refresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    if (isEditing())
        cancel();
    const int rec = m_cur;
    fetch();
    m_filterExpr.reset();
    if (m_filtered && !m_filterText.trimmed().isEmpty())
        m_filterExpr = FilterExpression::compile(m_filterText, *this);
    rebuildView(-1);
    m_cur = m_view.empty() ? -1 : std::clamp(rec, 0, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    emit rowsReset();
    emit afterScroll();
}

// A case-insensitive linear search; returns null when no field matches. fieldByName builds its
// error from this and names the dataset by objectName, or "Dataset" when that is empty.
Field *ClientDataSet::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *ClientDataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw TarvoError(QStringLiteral("%1: Campo '%2' não encontrado")
                             .arg(objectName().isEmpty() ? QStringLiteral("Dataset") : objectName(),
                                  name));
    return f;
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    Field *f = findField(name);
    return f ? f->m_index : -1;
}

// ---------------------------------------------------------------- storage

int ClientDataSet::addStorageRow()
{
    // Physical rows are only ever appended; cancelled or deleted rows stay in storage marked Gone.
    // The return value is the count before the increment, which is the new row's index.
    for (ColumnStore &c : m_cols)
        c.appendNull();
    m_status.push_back(RowStatus::Clean);
    return m_physCount++;
}

// Covers data columns only; lookup and calculated values are not stored.
QVector<QVariant> ClientDataSet::snapshot(int phys) const
{
    QVector<QVariant> out(int(m_cols.size()));
    for (int i = 0; i < int(m_cols.size()); ++i)
        out[i] = storeGet(phys, i);
    return out;
}

// Stops at the shorter of the two lengths, so an empty vector restores nothing.
void ClientDataSet::restore(int phys, const QVector<QVariant> &values)
{
    for (int i = 0; i < int(m_cols.size()) && i < values.size(); ++i)
        storeSet(phys, i, values[i]);
}

void ClientDataSet::setReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    // Switching to read-only is refused while an edit is open or changes await applying.
    if (on && (isEditing() || !m_log.empty()))
        throw TarvoError(QStringLiteral("O conjunto de dados tem alterações pendentes"));
    m_readOnly = on;
    if (on)
        for (ColumnStore &c : m_cols)
            c.freeze();
}

QVariant ClientDataSet::valueAt(int phys, int fieldIndex) const
{
    const Field &f = *m_fields[size_t(fieldIndex)];
    switch (f.m_kind) {
    case FieldKind::Data: return storeGet(phys, f.m_store);
    case FieldKind::Calculated: return f.m_calc ? f.m_calc(*this, phys) : QVariant();
    // A lookup reads its key through valueAt on the same row, so the key may itself be a lookup or
    // calculated field. It then asks the other dataset for the result field.
    case FieldKind::Lookup: {
        const int k = f.m_keyIndex;
        if (k < 0 || !f.m_lookupDs)
            return QVariant();
        return f.m_lookupDs->lookup(f.m_lookupKey, valueAt(phys, k), f.m_lookupResult);
    }
    }
    return QVariant();
}

QString ClientDataSet::displayTextAt(int phys, int fieldIndex) const
{
    return formatValue(*m_fields[size_t(fieldIndex)], valueAt(phys, fieldIndex));
}

// Money fields show currency text only when the field is marked currency, and grouped digits
// otherwise. Doubles use the Brazilian Portuguese locale, with a decimal comma. Blobs show a fixed
// placeholder.
QString ClientDataSet::formatValue(const Field &f, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (f.type()) {
    case FieldType::Money: {
        const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>()
                                                                     : Money::fromDouble(v.toDouble());
        return f.currency() ? m.toCurrencyText() : m.toGroupedText();
    }
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FieldType::Double: return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble());
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

void ClientDataSet::forEachRow(const std::function<void(int)> &fn) const
{
    // Visits rows in view order, after sorting and filtering.
    for (int p : m_view)
        fn(p);
}

QVariant ClientDataSet::currentValue(const Field &f) const
{
    const int p = currentPhysRow();
    // With no current row, every field reads as null.
    if (p < 0)
        return QVariant();
    return valueAt(p, f.m_index);
}

QVariant ClientDataSet::convertIn(const Field &f, const QVariant &v) const
{
    // Null input, and empty text for a non-string field, both store null rather than failing
    // conversion.
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty() &&
        f.m_type != FieldType::String)
        return QVariant();
    auto invalid = [&]() {
        return TarvoError(QStringLiteral("'%1' não é um valor válido para o campo '%2'")
                              .arg(v.toString(), f.displayLabel()));
    };
    switch (f.m_type) {
    // A Money value becomes whole units, truncated: 1299 cents gives 12. The range is that of a
    // 16-bit field for small integers and of a 32-bit integer otherwise.
    case FieldType::Integer: {
        bool ok = false;
        qint64 n;
        if (v.metaType() == QMetaType::fromType<Money>()) {
            n = v.value<Money>().cents() / 100;
            ok = true;
        } else if (v.metaType().id() == QMetaType::QString) {
            n = v.toString().trimmed().toLongLong(&ok);
        } else {
            n = v.toLongLong(&ok);
        }
        if (!ok)
            throw invalid();
        const qint64 lo = f.m_smallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = f.m_smallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (n < lo || n > hi)
            throw TarvoError(QStringLiteral("%1 não é um valor válido para o campo '%2'. "
                                            "A faixa permitida é de %3 a %4")
                                 .arg(n)
                                 .arg(f.displayLabel())
                                 .arg(lo)
                                 .arg(hi));
        return QVariant(n);
    }
    // Text must parse as Money; plain integers count whole units (5 becomes 500 cents). Other
    // types are converted through double.
    case FieldType::Money: {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v;
        if (v.metaType().id() == QMetaType::QString) {
            const auto m = Money::parse(v.toString());
            if (!m)
                throw invalid();
            return QVariant::fromValue(*m);
        }
        if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
            return QVariant::fromValue(Money::fromCents(v.toLongLong() * 100));
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw invalid();
        return QVariant::fromValue(Money::fromDouble(d));
    }
    // An invalid QDate stores null. A date-time keeps only its date. Text must be in dd/MM/yyyy
    // form, otherwise the conversion throws.
    case FieldType::Date: {
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw invalid();
        return d;
    }
    // Text longer than a positive field size is cut: a size of 10 keeps the first 10 characters of
    // a 12-character value.
    case FieldType::String: {
        QString s = v.toString();
        if (f.m_size > 0 && s.size() > f.m_size)
            s.truncate(f.m_size);
        return s;
    }
    default:
        return v;
    }
}

void ClientDataSet::setCurrentValue(Field &f, const QVariant &v)
{
    if (f.m_kind != FieldKind::Data)
        throw TarvoError(QStringLiteral("O campo '%1' não pode ser modificado").arg(f.displayLabel()));
    if (!isEditing())
        throw TarvoError(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção"));
    // Conversion runs before storage is touched, so a rejected value leaves the row unchanged.
    const QVariant c = convertIn(f, v);
    storeSet(m_editPhys, f.m_store, c);
    invalidateLookupCache();
    emit fieldChanged(f.m_index);
}

// ---------------------------------------------------------------- cursor

void ClientDataSet::moveTo(int viewRow)
{
    // The target is clamped, so moveTo(99) with 3 rows lands on row 2. afterScroll fires only when
    // the position actually changes.
    if (m_view.empty()) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    viewRow = std::clamp(viewRow, 0, int(m_view.size()) - 1);
    const bool changed = viewRow != m_cur;
    m_cur = viewRow;
    if (changed)
        emit afterScroll();
}

void ClientDataSet::checkBrowse(const char *) const
{
    if (!isOpen())
        throw TarvoError(QStringLiteral("Operação não permitida: conjunto de dados fechado"));
}

void ClientDataSet::setRecNo(int row)
{
    // Any open edit is posted first, and that post can throw, leaving the cursor unmoved.
    checkBrowse("setRecNo");
    if (isEditing())
        post();
    m_bof = m_eof = false;
    moveTo(row);
}

void ClientDataSet::first()
{
    checkBrowse("first");
    if (isEditing())
        post();
    m_bof = true;
    m_eof = m_view.empty();
    moveTo(0);
    m_bof = true;
}

void ClientDataSet::last()
{
    checkBrowse("last");
    if (isEditing())
        post();
    m_eof = true;
    m_bof = m_view.empty();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
}

void ClientDataSet::next()
{
    checkBrowse("next");
    if (isEditing())
        post();
    // At the last row, next only sets eof; it neither moves nor emits afterScroll.
    if (m_view.empty() || m_cur >= int(m_view.size()) - 1) {
        m_eof = true;
        return;
    }
    m_bof = m_eof = false;
    moveTo(m_cur + 1);
}

void ClientDataSet::prior()
{
    checkBrowse("prior");
    if (isEditing())
        post();
    // At the first row, prior only sets bof.
    if (m_view.empty() || m_cur <= 0) {
        m_bof = true;
        return;
    }
    m_bof = m_eof = false;
    moveTo(m_cur - 1);
}

// ---------------------------------------------------------------- editing

void ClientDataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void ClientDataSet::checkWritable(const char *) const
{
    if (m_readOnly)
        throw TarvoError(kReadOnly);
}

void ClientDataSet::append()
{
    checkBrowse("append");
    checkWritable("append");
    if (isEditing())
        post();
    newRow(int(m_view.size()));
}

void ClientDataSet::insert()
{
    checkBrowse("insert");
    checkWritable("insert");
    if (isEditing())
        post();
    // The new row takes the current position and pushes the current row down; an empty view uses
    // position 0.
    newRow(m_cur < 0 ? 0 : m_cur);
}

// A new row at view position at, filled with the master's values and onNewRecord's.
void ClientDataSet::newRow(int at)
{
    // The row gets storage at the end but appears at view position at. A new row has no snapshot,
    // because cancel discards it instead of restoring it.
    const int p = addStorageRow();
    m_view.insert(m_view.begin() + at, p);
    m_cur = at;
    m_bof = m_eof = false;
    m_editPhys = p;
    m_editSnapshot.clear();
    m_status[size_t(p)] = RowStatus::Inserted;
    setState(Insert);
    // Master values go into the detail fields named like the detail parameters, so the new row
    // already belongs to the master's current record.
    if (m_master && m_master->isOpen() && !m_master->isEmpty())
        for (int i = 0; i < m_masterFields.size(); ++i)
            if (Field *f = findField(m_detailParams[i]))
                storeSet(p, f->m_store, m_master->value(m_masterFields[i]));
    emit rowsReset();
    emit afterScroll();
    // onNewRecord runs last, while the state is Insert, so it may set further values through
    // setValue.
    if (onNewRecord)
        onNewRecord(*this);
}

void ClientDataSet::edit()
{
    checkBrowse("edit");
    checkWritable("edit");
    if (isEditing())
        return;
    if (m_view.empty())
        throw TarvoError(QStringLiteral("Não é possível alterar: não há registros"));
    m_editPhys = currentPhysRow();
    // The snapshot is what cancel restores and what post compares against.
    m_editSnapshot = snapshot(m_editPhys);
    setState(Edit);
}

void ClientDataSet::post()
{
    if (!isEditing())
        return;
    // beforePost and the required check may throw; the row then stays in edit or insert state with
    // its values intact.
    if (beforePost)
        beforePost(*this);
    for (const auto &f : m_fields) {
        if (f->m_kind == FieldKind::Data && f->m_required &&
            m_cols[size_t(f->m_store)].isNull(m_editPhys))
            throw TarvoError(QStringLiteral("O campo '%1' precisa ter um valor").arg(f->displayLabel()));
    }
    const int p = m_editPhys;
    if (m_state == Insert) {
        // An insert is logged with no original values.
        logChange(p, RowStatus::Inserted);
    } else if (m_editSnapshot != snapshot(p)) {
        // Keep the values as last read: the apply step locates the row by them.
        forgetAwaiting();
        // Only the first posted edit of a row is logged, keeping the values as they were before
        // that edit. An edit that changed nothing logs nothing.
        if (!m_logIndex.contains(p)) {
            m_log.push_back({p, m_editSnapshot});
            m_logIndex.insert(p, int(m_log.size()) - 1);
            m_status[size_t(p)] = RowStatus::Modified;
        }
    }
    m_editPhys = -1;
    m_editSnapshot.clear();
    setState(Browse);
    invalidateLookupCache();
    // The view is rebuilt only when sorting or filtering could move or hide the row, passing the
    // posted row to rebuildView.
    if (!m_sortFields.empty() || m_filterExpr || m_filterFn) {
        rebuildView(p);
        emit rowsReset();
    }
    emit afterPost();
}

void ClientDataSet::cancel()
{
    if (!isEditing())
        return;
    const int p = m_editPhys;
    m_editPhys = -1;
    // An unposted insert was never logged, so it only becomes Gone and leaves the view. The cursor
    // stays at its position, or at the last row when the new row was at the end.
    if (m_state == Insert) {
        m_status[size_t(p)] = RowStatus::Gone;
        auto it = std::find(m_view.begin(), m_view.end(), p);
        int at = int(it - m_view.begin());
        if (it != m_view.end())
            m_view.erase(it);
        m_cur = m_view.empty() ? -1 : std::min(at, int(m_view.size()) - 1);
        m_bof = m_cur <= 0;
        m_eof = m_view.empty();
        setState(Browse);
        emit rowsReset();
        emit afterCancel();
        emit afterScroll();
        return;
    }
    // An edit gets back the values taken when edit began.
    restore(p, m_editSnapshot);
    m_editSnapshot.clear();
    setState(Browse);
    invalidateLookupCache();
    emit rowsReset();
    emit afterCancel();
}

void ClientDataSet::deleteRecord()
{
    checkBrowse("delete");
    checkWritable("delete");
    // A row still being inserted is discarded instead of deleted.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (isEditing())
        cancel();
    if (m_view.empty())
        throw TarvoError(QStringLiteral("Não é possível excluir: não há registros"));
    if (beforeDelete)
        beforeDelete(*this);
    const int p = currentPhysRow();
    // A row inserted and posted but not yet applied was never written, so its log entry is erased.
    // The log index is rebuilt because the erase shifts later positions.
    if (m_status[size_t(p)] == RowStatus::Inserted) {
        // Never written: it only leaves the log.
        forgetAwaiting();
        m_status[size_t(p)] = RowStatus::Gone;
        const int at = m_logIndex.value(p, -1);
        if (at >= 0) {
            m_log.erase(m_log.begin() + at);
            reindexLog();
        }
    } else {
        logChange(p, RowStatus::Deleted);
    }
    // The cursor keeps its position, stepping back when the last row goes: deleting row 2 of 3
    // leaves it on row 1.
    m_view.erase(m_view.begin() + m_cur);
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    m_bof = m_cur <= 0;
    m_eof = m_view.empty() || m_cur == int(m_view.size()) - 1;
    invalidateLookupCache();
    emit rowsReset();
    emit afterDelete();
    emit afterScroll();
}

void ClientDataSet::logChange(int phys, RowStatus status)
{
    forgetAwaiting();
    // A new entry stores the row's current values as original, or none for an insert.
    if (!m_logIndex.contains(phys)) {
        m_log.push_back({phys, status == RowStatus::Inserted ? QVector<QVariant>() : snapshot(phys)});
        m_logIndex.insert(phys, int(m_log.size()) - 1);
        m_status[size_t(phys)] = status;
        return;
    }
    // A row already in the log: an insert stays an insert, otherwise the newest kind wins.
    if (m_status[size_t(phys)] != RowStatus::Inserted)
        m_status[size_t(phys)] = status;
}

// Maps each physical row to its position in m_log; it must be rebuilt after any erase from the log
// or any reassignment of it.
void ClientDataSet::reindexLog()
{
    m_logIndex.clear();
    m_logIndex.reserve(qsizetype(m_log.size()));
    for (int i = 0; i < int(m_log.size()); ++i)
        m_logIndex.insert(m_log[size_t(i)].phys, i);
}

// ---------------------------------------------------------------- apply

ApplyResult ClientDataSet::applyUpdates()
{
    ApplyResult result;
    if (isEditing())
        post();
    forgetAwaiting();
    // With nothing logged, no transaction is opened and the result reports nothing written.
    if (m_log.empty())
        return result;
    const QString table = updateTable();
    if (table.isEmpty() || !DataSetResolver::isIdentifier(table))
        throw TarvoError(QStringLiteral("Tabela de atualização não definida"));

    // Only updatable data fields are offered to the resolver, so lookup and calculated fields are
    // never written.
    std::vector<DataSetResolver::Candidate> candidates;
    for (const auto &f : m_fields)
        if (f->m_kind == FieldKind::Data && f->m_updatable)
            candidates.push_back({f->m_name, f->m_store});

    // Inside the caller's transaction the caller commits or rolls back; otherwise this
    // apply is a transaction of its own.
    const bool callerTx = m_db->inTransaction();
    std::optional<DbTransaction> own;
    if (!callerTx)
        own.emplace(*m_db);
    // Until settled or forgotten, written entries are marked; an exception forgets them.
    m_awaitingCommit = true;
    try {
        // The resolver's statements end before the transaction does.
        DataSetResolver resolver(*m_db, table, candidates);
        const int total = int(m_log.size());
        int done = 0;
        for (LogEntry &e : m_log) {
            const RowStatus st = m_status[size_t(e.phys)];
            try {
                if (st == RowStatus::Inserted)
                    resolver.insert(snapshot(e.phys));
                else if (st == RowStatus::Modified)
                    resolver.update(e.original, snapshot(e.phys));
                else if (st == RowStatus::Deleted)
                    resolver.remove(e.original);
                e.written = true;
                ++result.written;
            } catch (const DbError &err) {
                ApplyRefusal r;
                r.kind = st == RowStatus::Inserted  ? ApplyRefusal::Insert
                         : st == RowStatus::Deleted ? ApplyRefusal::Delete
                                                    : ApplyRefusal::Update;
                r.message = err.message();
                r.sqlCode = err.sqlCode();
                result.refusals.append(r);
            }
            // Progress counts refused entries too, so done reaches total.
            if (onApplyProgress)
                onApplyProgress(++done, total);
        }
    } catch (...) {
        forgetAwaiting();
        throw;
    }
    // The caller owns the transaction. The marks stay until markApplied after the commit, or until
    // any later log change or cancelUpdates clears them, as after a rollback.
    if (callerTx) {
        result.awaitingCommit = true;
        return result;
    }
    try {
        // Rows the database refused do not prevent the commit of the rows that were written.
        own->commit();
    } catch (...) {
        forgetAwaiting();
        throw;
    }
    // Written entries leave the log; refused ones remain for another apply or cancelUpdates.
    settleWritten();
    return result;
}

void ClientDataSet::markApplied()
{
    // Has no effect unless the last apply ran inside a caller's transaction and nothing has
    // changed the log since.
    if (m_awaitingCommit)
        settleWritten();
}

// What was written becomes the rows as last read; refusals stay pending.
void ClientDataSet::settleWritten()
{
    m_awaitingCommit = false;
    std::vector<LogEntry> remaining;
    for (LogEntry &e : m_log) {
        if (!e.written) {
            remaining.push_back(std::move(e));
            continue;
        }
        RowStatus &st = m_status[size_t(e.phys)];
        // A written delete becomes Gone and every other written entry becomes Clean, so later
        // edits of those rows log fresh originals.
        st = st == RowStatus::Deleted ? RowStatus::Gone : RowStatus::Clean;
    }
    m_log = std::move(remaining);
    reindexLog();
}

// The log changed after an apply inside the caller's transaction: that apply no longer
// describes what the database holds, so its marks go (as after a rollback).
void ClientDataSet::forgetAwaiting()
{
    // Marks set during an apply are cleared; the entries stay in the log with their original
    // values.
    if (!m_awaitingCommit)
        return;
    m_awaitingCommit = false;
    for (LogEntry &e : m_log)
        e.written = false;
}

void ClientDataSet::cancelUpdates()
{
    if (isEditing())
        cancel();
    forgetAwaiting();
    if (m_log.empty())
        return;
    // The current physical row is remembered before cancelled inserts become Gone, and is passed
    // to rebuildView afterwards.
    const int keep = currentPhysRow();
    for (const LogEntry &e : m_log) {
        RowStatus &st = m_status[size_t(e.phys)];
        // Inserted rows are dropped. Modified and deleted rows get back the values from their log
        // entry and become Clean.
        if (st == RowStatus::Inserted) {
            st = RowStatus::Gone;
        } else {
            restore(e.phys, e.original);
            st = RowStatus::Clean;
        }
    }
    m_log.clear();
    m_logIndex.clear();
    invalidateLookupCache();
    rebuildView(keep);
    emit rowsReset();
    emit afterScroll();
}

// ---------------------------------------------------------------- master/detail

void ClientDataSet::setMaster(ClientDataSet *master, const QStringList &masterFields,
                              const QStringList &detailParams)
{
    // Any previous master connection is dropped first, so a detail follows only one master. A null
    // master just detaches.
    if (m_masterConn)
        disconnect(m_masterConn);
    m_master = master;
    m_masterFields = masterFields;
    m_detailParams = detailParams;
    if (master)
        m_masterConn = connect(master, &ClientDataSet::afterScroll, this, &ClientDataSet::masterMoved);
}

void ClientDataSet::masterMoved()
{
    // A master in edit or insert state is ignored. newRow switches the master to Insert before
    // emitting afterScroll, so adding a master row does not reload the detail.
    if (!m_master || !isOpen() || m_master->isEditing())
        return;
    for (int i = 0; i < m_masterFields.size(); ++i)
        setParam(m_detailParams[i],
                 m_master->isEmpty() ? QVariant() : m_master->value(m_masterFields[i]));
    // The reload goes through refresh, which cancels any detail edit and discards unapplied detail
    // changes.
    refresh();
}
