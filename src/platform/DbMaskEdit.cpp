#include "platform/DbMaskEdit.h"

namespace {

struct Mascara
{
    QString mask;     // the pattern part
    bool literais = true;
    QChar branco = QLatin1Char('_');
};

Mascara separa(const QString &mascara)
{
    Mascara m;
    // The pattern may hold ';' itself only escaped, which no mask of this program does.
    const QStringList parts = mascara.split(QLatin1Char(';'));
    m.mask = parts.value(0);
    if (parts.size() > 1)
        m.literais = parts.value(1).trimmed() != QLatin1String("0");
    if (parts.size() > 2 && !parts.value(2).isEmpty())
        m.branco = parts.value(2).at(0);
    return m;
}

bool ehMarcador(QChar c)
{
    return QStringLiteral("90LlAa").contains(c);
}

} // namespace

DbMaskEdit::DbMaskEdit(QWidget *parent) : DbEdit(parent) {}

QString DbMaskEdit::paraInputMask(const QString &mascara)
{
    const Mascara m = separa(mascara);
    QString out;
    for (const QChar c : m.mask) {
        switch (c.unicode()) {
        case '9': out += QLatin1Char('0'); break; // optional digit
        case '0': out += QLatin1Char('9'); break; // required digit
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        default:
            // Qt gives meaning to more characters than the classic masks do.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out + QLatin1Char(';') + m.branco;
}

void DbMaskEdit::setMascara(const QString &mascara)
{
    m_mascara = mascara;
    const Mascara m = separa(mascara);
    m_guardaLiterais = m.literais;
    m_branco = m.branco;
    m_literais.clear();
    for (const QChar c : m.mask)
        if (!ehMarcador(c))
            m_literais += c;
    setInputMask(paraInputMask(mascara));
    setUpperCase(true);
}

void DbMaskEdit::configureForField(const Field *f)
{
    // The mask decides the length; the width still follows the column.
    DbEdit::configureForField(f);
    if (!m_mascara.isEmpty() && inputMask().isEmpty())
        setInputMask(paraInputMask(m_mascara));
}

QString DbMaskEdit::digitado(const QString &text) const
{
    // QLineEdit drops the blanks from text(); what remains beyond the literals was typed.
    QString rest;
    int lit = 0;
    for (const QChar c : text) {
        if (lit < m_literais.size() && c == m_literais.at(lit)) {
            ++lit;
            continue;
        }
        rest += c;
    }
    return rest;
}

std::optional<QVariant> DbMaskEdit::parseText(const QString &text, QString *error) const
{
    if (m_mascara.isEmpty())
        return DbEdit::parseText(text, error);
    const QString typed = digitado(text);
    if (typed.trimmed().isEmpty())
        return QVariant();
    if (!m_guardaLiterais)
        return QVariant(typed);
    // Stored as shown, the places left blank as spaces: "12.345.   /    -  ".
    QString shown = displayText();
    shown.replace(m_branco, QLatin1Char(' '));
    return QVariant(shown);
}
