#pragma once

#include "platform/DbWidgets.h"

// Text field typed through an edit mask written the classic way, "99.999.999/9999-99;1;_":
// the mask ('9' optional digit, '0' required digit, 'L'/'l' letter, 'A'/'a' letter or digit,
// anything else a literal), then 1 to store the value as shown, literals included and
// blanks as spaces, or 0 to store only what was typed, then the character shown in the
// blanks. Nothing typed stores null.
class DbMaskEdit : public DbEdit
{
    Q_OBJECT
public:
    explicit DbMaskEdit(QWidget *parent = nullptr);
    void setMascara(const QString &mascara);
    QString mascara() const { return m_mascara; }
    // The same mask in Qt's input-mask notation.
    static QString paraInputMask(const QString &mascara);

protected:
    std::optional<QVariant> parseText(const QString &text, QString *error) const override;
    void configureForField(const Field *f) override;

private:
    QString digitado(const QString &text) const;

    QString m_mascara;
    QString m_literais; // the mask's literal characters, in order
    bool m_guardaLiterais = true;
    QChar m_branco = QLatin1Char('_');
};
