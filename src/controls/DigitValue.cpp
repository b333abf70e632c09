// SPDX-License-Identifier: MIT
#include "controls/DigitValue.h"

#include <QLocale>
#include <cmath>

// Holds one value as a 16-bit integer, a 32-bit integer, a double or text, and converts it to a
// number, to text and to or from QVariant. The conversions switch on kind() and fetch the matching
// type from m_value, so the two must agree. Text counts as a number only if the scan here accepts
// all of it and the result is finite; otherwise out is left untouched.
bool DigitValue::textReadsAsNumber(const QString &text, double &out)
{
    // Sign, digits with an optional decimal point, optional exponent; blanks around are allowed.
    const QString t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    // Only ASCII digits count, so full-width digits make the text non-numeric.
    auto isDigit = [&](qsizetype k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
    auto skipDigits = [&] {
        const qsizetype start = i;
        while (isDigit(i))
            ++i;
        return i - start;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = skipDigits();
    if (i < n && t[i] == u'.') {
        ++i;
        digits += skipDigits();
    }
    // One digit on either side of the point is enough to go on: 5. and .5 get past this test, a
    // lone sign or point does not.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (skipDigits() == 0)
            return false;
    }
    // Anything left over, such as the unit in 210円, makes the whole text non-numeric.
    if (i != n)
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // 1e999 passes the scan but has no finite double, so it is refused here.
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool DigitValue::readAsNumber(double &out) const
{
    switch (kind()) {
    case Kind::Integer:
        out = std::get<int16_t>(m_value);
        return true;
    case Kind::Long:
        out = std::get<int32_t>(m_value);
        return true;
    case Kind::Double:
        out = std::get<double>(m_value);
        return true;
    case Kind::Text:
        return textReadsAsNumber(std::get<QString>(m_value), out);
    }
    return false;
}

// Fifteen digits hide binary rounding: 0.1 + 0.2 gives 0.3. The upper case turns 1e+20 into 1E+20.
QString DigitValue::numberText(double v)
{
    if (v == 0.0)
        return QStringLiteral("0"); // also -0
    // Fifteen significant digits, as the classic number-to-text conversion gives.
    return QString::number(v, 'g', 15).toUpper();
}

QString DigitValue::toString() const
{
    switch (kind()) {
    case Kind::Integer:
        return QString::number(std::get<int16_t>(m_value));
    case Kind::Long:
        return QString::number(std::get<int32_t>(m_value));
    case Kind::Double:
        return numberText(std::get<double>(m_value));
    case Kind::Text:
        return std::get<QString>(m_value);
    }
    return {};
}

// Integer and Long go out as short and int, two distinct types, so that fromVariant restores the
// same kind.
QVariant DigitValue::toVariant() const
{
    switch (kind()) {
    case Kind::Integer:
        return QVariant::fromValue<short>(std::get<int16_t>(m_value));
    case Kind::Long:
        return QVariant::fromValue<int>(std::get<int32_t>(m_value));
    case Kind::Double:
        return QVariant(std::get<double>(m_value));
    case Kind::Text:
        return QVariant(std::get<QString>(m_value));
    }
    return {};
}

DigitValue DigitValue::fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return DigitValue(int16_t(v.toInt()));
    case QMetaType::Int:
    case QMetaType::UShort:
        // An unsigned short can reach 65535, too large for 16 signed bits, so it is stored as
        // Long.
        return DigitValue(int32_t(v.toInt()));
    case QMetaType::Double:
    case QMetaType::Float:
        return DigitValue(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // A wider integer stays an integer while it fits 32 bits, else it becomes a double.
        const double d = v.toDouble();
        // The range is tested before narrowing, so 3000000000 becomes a double and does not wrap.
        if (d >= INT32_MIN && d <= INT32_MAX)
            return DigitValue(int32_t(v.toLongLong()));
        return DigitValue(d);
    }
    default:
        // Every other type is kept as its text; a bool, for one, becomes the word true or false.
        return DigitValue(v.toString());
    }
}
