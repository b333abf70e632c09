// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

// The value of a segment digit control: a 16-bit or 32-bit integer, a double or a text. It gives
// back exactly what it was given; every normalisation for display works on a copy.
class DigitValue
{
public:
    enum class Kind
    {
        Integer,
        Long,
        Double,
        Text
    };

    DigitValue() : m_value(int16_t(0)) {}
    DigitValue(int16_t v) : m_value(v) {}
    DigitValue(int32_t v) : m_value(v) {}
    DigitValue(double v) : m_value(v) {}
    DigitValue(const QString &v) : m_value(v) {}
    DigitValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNumber() const { return kind() != Kind::Text; }
    bool isText() const { return kind() == Kind::Text; }

    // The number held, or the number a text reads as; false when the text is not a number.
    bool readAsNumber(double &out) const;
    // The plain text form: decimal with a leading minus, a whole double without a decimal point.
    QString toString() const;

    // Persisted form, and back; a QVariant that is none of the four kinds reads as its text.
    QVariant toVariant() const;
    static DigitValue fromVariant(const QVariant &v);

    bool operator==(const DigitValue &other) const = default;

    // True when the text reads as a number; leading and trailing blanks are allowed.
    static bool textReadsAsNumber(const QString &text, double &out);
    static QString numberText(double v);

private:
    std::variant<int16_t, int32_t, double, QString> m_value;
};
