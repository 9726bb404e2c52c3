/*
 * Binds line edits, a label and a check box to one field of a ClientDataSet through a DataLink. In
 * DbLineEdit, the link's recordChanged calls refresh(), which re-reads the field's limits and
 * shows formatValue(). Each keystroke marks the text dirty and, when parseText() accepts it,
 * writes it through at once. commit() parses again on Enter or when the focus leaves; it either
 * writes and emits valueCommitted or shows the reason and takes the focus back. The subclasses
 * change only the parsing, the formatting and the field limits; DbText and DbCheckBox only read,
 * except the box's "S"/"N".
 */
#include "platform/DbWidgets.h"

#include "platform/ClientDataSet.h"
#include "platform/DataLink.h"
#include "platform/MessageService.h"
#include "platform/Money.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>

UpperLineEdit::UpperLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited fires only for user input, not for setText(), so the setText() below does not
    // re-enter this lambda; the cursor is put back because setText() moves it to the end.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_upper)
            return;
        const QString up = t.toUpper();
        if (up == t)
            return;
        const int pos = cursorPosition();
        setText(up);
        setCursorPosition(pos);
    });
}

// ---------------------------------------------------------------------------------------

DbLineEdit::DbLineEdit(QWidget *parent) : UpperLineEdit(parent), m_link(new DataLink(this))
{
    connect(m_link, &DataLink::editingChanged, this, &DbLineEdit::updateReadOnly);
    connect(m_link, &DataLink::recordChanged, this, &DbLineEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbLineEdit::textTyped);
    // The link reaches this edit's validation through this hook; a false return means the text was
    // refused.
    m_link->commit = [this] { return commit(); };
}

void DbLineEdit::bind(ClientDataSet *ds, const QString &fieldName)
{
    m_link->bind(ds, fieldName);
    // With no dataset the edit keeps its own value, so a read-only state left from an earlier
    // binding is lifted.
    if (!ds)
        setReadOnly(false);
}

Field *DbLineEdit::field() const { return m_link->field(); }

QVariant DbLineEdit::value() const { return m_link->isBound() ? m_link->value() : m_value; }

void DbLineEdit::setValue(const QVariant &v)
{
    if (m_link->isBound())
        m_link->write(v);
    else
        m_value = v;
    refresh();
}

void DbLineEdit::refresh()
{
    // Done on every refresh so length, range and width follow the field now bound.
    if (m_link->isBound())
        configureForField(m_link->field());
    m_dirty = false;
    // The editing form is shown only while the focus is here and the edit is writable; otherwise
    // the resting form is shown.
    setText(formatValue(value(), hasFocus() && !isReadOnly()));
}

void DbLineEdit::updateReadOnly()
{
    if (m_link->isBound())
        setReadOnly(!m_link->canModify());
}

void DbLineEdit::textTyped(const QString &)
{
    // Set even when the row cannot be written, so that commit() later refreshes the text back
    // instead of keeping it.
    m_dirty = true;
    if (!m_link->isBound() || !m_link->canModify())
        return;
    // Keep the row in step while typing, so a save that skips commit() still sees the
    // text; invalid intermediate text is left for commit() to report.
    QString ignored;
    if (const auto v = parseText(text(), &ignored))
        m_link->write(*v, true);
}

bool DbLineEdit::commit()
{
    // While a write or a warning is in progress, the focus moving away calls commit() again;
    // answering true there avoids a second validation.
    if (m_committing || !m_dirty)
        return true;
    if (m_link->isBound() && !m_link->canModify()) {
        // A row that cannot be modified drops the typed text and counts as accepted.
        refresh();
        return true;
    }
    QString error;
    const auto v = parseText(text(), &error);
    if (!v) {
        refuse(error);
        return false;
    }
    if (m_link->isBound()) {
        bool written;
        {
            // The write can pull the focus away, for example to a message, and that must not
            // commit again.
            QScopedValueRollback guard(m_committing, true);
            written = m_link->write(*v);
        }
        if (!written) {
            // Deferred by a zero-delay timer so the focus is taken back after the current focus
            // change has finished.
            QTimer::singleShot(0, this, [this] {
                setFocus(Qt::OtherFocusReason);
                selectAll();
            });
            return false;
        }
    } else {
        m_value = *v;
    }
    m_dirty = false;
    // While the focus is here the text stays as typed; otherwise it turns to the resting form.
    if (!hasFocus())
        setText(formatValue(value(), false));
    emit valueCommitted(*v);
    return true;
}

void DbLineEdit::refuse(const QString &message)
{
    {
        // The box takes the focus; that must not validate a second time.
        QScopedValueRollback guard(m_committing, true);
        Msg::warning(message);
    }
    // Same deferral as in commit(): the box has already closed, so the focus can return here.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

// Only an empty text becomes null; anything else is kept verbatim and never refused, so *error is
// left untouched.
std::optional<QVariant> DbLineEdit::parseText(const QString &text, QString *) const
{
    if (text.isEmpty())
        return QVariant();
    return QVariant(text);
}

QString DbLineEdit::formatValue(const QVariant &v, bool) const
{
    // With a field and a current row, the field's own text wins and v and editing are ignored;
    // unbound, a null value shows empty.
    if (const Field *f = field(); f && m_link->dataSet()->currentPhysRow() >= 0)
        return f->asString();
    return v.isNull() ? QString() : v.toString();
}

void DbLineEdit::configureForField(const Field *) {}

void DbLineEdit::setWidthChars(int chars)
{
    if (chars == m_widthChars)
        return;
    m_widthChars = chars;
    updateGeometry();
}

QSize DbLineEdit::sizeHint() const
{
    QSize s = UpperLineEdit::sizeHint();
    // The first 8 characters are measured as 'W' and the rest as average widths, plus 16 pixels:
    // with 12 chars, W=10 and average 6, the width is 80+24+16=120.
    if (m_widthChars > 0)
        s.setWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::min(m_widthChars, 8)
                   + fontMetrics().averageCharWidth() * std::max(0, m_widthChars - 8) + 16);
    return s;
}

QSize DbLineEdit::minimumSizeHint() const
{
    QSize s = UpperLineEdit::minimumSizeHint();
    if (m_widthChars > 0)
        s.setWidth(std::min(sizeHint().width(), fontMetrics().averageCharWidth() * 12 + 16));
    return s;
}

void DbLineEdit::focusInEvent(QFocusEvent *e)
{
    // Text already typed is kept; otherwise the value switches to its editing form, e.g. money
    // "1234,56".
    if (!m_dirty && !isReadOnly())
        setText(formatValue(value(), true));
    UpperLineEdit::focusInEvent(e);
}

void DbLineEdit::focusOutEvent(QFocusEvent *e)
{
    // A message box or a popup taking the focus does not end the editing.
    const bool finished =
        e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
    if (finished)
        commit();
    UpperLineEdit::focusOutEvent(e);
    // Only after an accepted commit; a refused text stays for the user to correct.
    if (finished && !m_dirty)
        setText(formatValue(value(), false));
}

void DbLineEdit::keyPressEvent(QKeyEvent *e)
{
    // Enter with refused text is accepted here so it goes no further; accepted text passes on to
    // QLineEdit.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !commit()) {
        e->accept();
        return;
    }
    UpperLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------

DbEdit::DbEdit(QWidget *parent) : DbLineEdit(parent) {}

void DbEdit::setMaxChars(int chars)
{
    m_maxChars = chars;
    // Applied to the bound field at once; with none, the unbound limits are used.
    configureForField(field());
}

void DbEdit::configureForField(const Field *f)
{
    // No field, a non-string field or a size of zero gives 32767, which means no width request;
    // e.g. a size-10 string with setMaxChars(6) gives length 6 and width 7 characters.
    int size = f && f->type() == FieldType::String && f->size() > 0 ? f->size() : 32767;
    if (m_maxChars > 0)
        size = std::min(size, m_maxChars);
    if (maxLength() != size)
        setMaxLength(size);
    // As wide as the column can hold, so short codes do not stretch across the window.
    setWidthChars(size < 32767 ? std::min(size + 1, 70) : 0);
}

// ---------------------------------------------------------------------------------------

DbIntEdit::DbIntEdit(QWidget *parent) : DbLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setUpperCase(false);
    setWidthChars(10);
}

void DbIntEdit::setRange(qint64 minimum, qint64 maximum)
{
    // Marks the range as chosen by the form, so configureForField() no longer replaces it.
    m_explicitRange = true;
    m_min = minimum;
    m_max = maximum;
}

qint64 DbIntEdit::minimum() const { return m_min; }
qint64 DbIntEdit::maximum() const { return m_max; }

void DbIntEdit::configureForField(const Field *f)
{
    if (m_explicitRange || !f)
        return;
    // SMALLINT columns get the 16-bit range, all others the 32-bit one.
    if (f->isSmallInt()) {
        m_min = -32768;
        m_max = 32767;
    } else {
        m_min = -2147483648LL;
        m_max = 2147483647LL;
    }
}

std::optional<QVariant> DbIntEdit::parseText(const QString &input, QString *error) const
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    // Surrounding spaces were trimmed, but "1.000" or "12a" are refused; bounds are inclusive, so
    // for SMALLINT "40000" is refused and "32767" accepted.
    const qint64 n = t.toLongLong(&ok);
    if (!ok) {
        *error = QStringLiteral("'%1' não é um valor válido").arg(t);
        return std::nullopt;
    }
    if (n < m_min || n > m_max) {
        *error = QStringLiteral("O valor '%1' está fora dos limites permitidos (%2 a %3)")
                     .arg(t)
                     .arg(m_min)
                     .arg(m_max);
        return std::nullopt;
    }
    return QVariant(qlonglong(n));
}

QString DbIntEdit::formatValue(const QVariant &v, bool) const
{
    // Null or invalid shows as an empty text.
    if (v.isNull() || !v.isValid())
        return {};
    return QString::number(v.toLongLong());
}

// ---------------------------------------------------------------------------------------

DbMoneyEdit::DbMoneyEdit(QWidget *parent) : DbLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setUpperCase(false);
    setWidthChars(22);
}

void DbMoneyEdit::setCurrency(bool on)
{
    m_currency = on;
    // Redone at once so the resting text takes or drops the currency sign.
    refresh();
}

static std::optional<Money> toMoney(const QVariant &v)
{
    // Money passes as it is, a double goes through fromDouble(), anything else through
    // Money::parse(); null gives nullopt, shown as empty.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (v.userType() == QMetaType::Double)
        return Money::fromDouble(v.toDouble());
    return Money::parse(v.toString());
}

std::optional<QVariant> DbMoneyEdit::parseText(const QString &input, QString *error) const
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return QVariant();
    const auto m = Money::parse(t);
    if (!m) {
        *error = QStringLiteral("'%1' não é um valor válido").arg(t);
        return std::nullopt;
    }
    return QVariant::fromValue(*m);
}

QString DbMoneyEdit::formatValue(const QVariant &v, bool editing) const
{
    const auto m = toMoney(v);
    if (!m)
        return {};
    if (editing)
        return m->toPlainText();
    return m_currency ? m->toCurrencyText() : m->toGroupedText();
}

// ---------------------------------------------------------------------------------------

DbText::DbText(QWidget *parent) : QLabel(parent), m_link(new DataLink(this))
{
    connect(m_link, &DataLink::recordChanged, this, &DbText::refresh);
    setTextFormat(Qt::PlainText);
}

void DbText::bind(ClientDataSet *ds, const QString &fieldName) { m_link->bind(ds, fieldName); }

void DbText::refresh()
{
    const Field *f = m_link->field();
    // With no current row the label is cleared.
    setText(f && m_link->dataSet()->currentPhysRow() >= 0 ? f->displayText() : QString());
}

// ---------------------------------------------------------------------------------------

DbCheckBox::DbCheckBox(QWidget *parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_link(new DataLink(this))
{
    connect(m_link, &DataLink::recordChanged, this, &DbCheckBox::refresh);
    connect(this, &QAbstractButton::clicked, this, &DbCheckBox::userToggled);
}

void DbCheckBox::bind(ClientDataSet *ds, const QString &fieldName) { m_link->bind(ds, fieldName); }

bool DbCheckBox::isEditable() const { return !m_link->isBound() || m_link->canModify(); }

void DbCheckBox::refresh()
{
    if (!m_link->isBound())
        return;
    const Field *f = m_link->field();
    // While the box is set from the row, m_loading makes userToggled() ignore any call.
    QScopedValueRollback guard(m_loading, true);
    // Unchecked when no field is bound or there is no current row.
    setChecked(f && m_link->dataSet()->currentPhysRow() >= 0 && f->asBool());
}

void DbCheckBox::userToggled(bool checked)
{
    if (m_loading || !m_link->isBound())
        return;
    // A row that cannot be written, or a write that is refused, puts the box back to the stored
    // value, undoing the click.
    if (!m_link->canModify() || !m_link->write(checked ? QStringLiteral("S") : QStringLiteral("N")))
        refresh();
}

bool DbCheckBox::hitButton(const QPoint &pos) const
{
    // Clicks miss the button while not editable, so the box does not toggle.
    return isEditable() && QCheckBox::hitButton(pos);
}

void DbCheckBox::keyPressEvent(QKeyEvent *e)
{
    if (!isEditable() && e->key() == Qt::Key_Space) {
        // Ignored so the space goes to the parent instead of toggling the box.
        e->ignore();
        return;
    }
    QCheckBox::keyPressEvent(e);
}
