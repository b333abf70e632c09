// SPDX-License-Identifier: MIT
#include "ticket/TicketTemplate.h"

#include "core/RkError.h"
#include "ticket/TicketDateTime.h"

#include <algorithm>

namespace {

// Turns template source into a list of literal and field pieces once, then fills that list with
// values as often as needed. parse does the syntax checks and throws through refuse, so the
// expanding methods can rely on known fields, accepted patterns and widths of 0 to 9. expand is
// lenient and prints something even for a date it cannot read, while expandFixedWidth gives up
// with nullopt when a piece cannot have a fixed number of digits.
[[noreturn]] void refuse(const QString &what)
{
    throw RkError(RkError::InvalidPropertyValue, what);
}

// The match is exact and case-sensitive; an empty name, as in "{}", finds nothing and is refused
// by parse.
std::optional<TicketTemplate::Field> fieldNamed(const QString &name)
{
    using F = TicketTemplate::Field;
    static const std::pair<const char16_t *, F> names[] = {
        {u"chimei", F::Chimei}, {u"date", F::Date}, {u"time", F::Time}, {u"keito", F::Keito},
        {u"seiri", F::Seiri},   {u"stop", F::Stop}, {u"corp", F::Corp}};
    for (const auto &[n, f] : names) {
        if (name == QStringView(n))
            return f;
    }
    return std::nullopt;
}

bool isNumber(TicketTemplate::Field f)
{
    using F = TicketTemplate::Field;
    return f == F::Keito || f == F::Seiri || f == F::Stop;
}

// Call this only for fields that pass isNumber, since anything other than Keito or Seiri yields
// the stop.
int64_t numberOf(TicketTemplate::Field f, const TicketValues &v)
{
    using F = TicketTemplate::Field;
    return f == F::Keito ? v.keito : f == F::Seiri ? v.seiri : v.stop;
}

// The sign comes on top of the width: -5 at width 3 gives "-005". Longer numbers are kept whole,
// and 64 bits let even the smallest int32_t be negated.
QString padded(int64_t value, int width)
{
    const QString digits =
        QString::number(value < 0 ? -value : value).rightJustified(width, QChar(u'0'));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

// A text that could not be understood is printed as handed over, shortened.
QString asHanded(const QString &text)
{
    return text.trimmed().left(24);
}

} // namespace

TicketTemplate TicketTemplate::parse(const QString &source)
{
    if (source.size() > MaxLength)
        refuse(QStringLiteral("文字列が長すぎます"));
    TicketTemplate t;
    QString literal;
    int fields = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == u'}') {
            if (i + 1 < source.size() && source[i + 1] == u'}') {
                literal += c;
                ++i;
                continue;
            }
            refuse(QStringLiteral("対応する「{」のない「}」があります"));
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        // Doubled braces are tested before a field is looked for, so "{{x}}" becomes the literal
        // "{x}".
        if (i + 1 < source.size() && source[i + 1] == u'{') {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = source.indexOf(u'}', i + 1);
        if (close < 0)
            refuse(QStringLiteral("「{」が閉じていません"));
        if (++fields > MaxFields)
            refuse(QStringLiteral("項目が多すぎます"));
        const QString inner = source.mid(i + 1, close - i - 1);
        // Only the first colon separates, which lets "{time:hh:mm}" carry the pattern "hh:mm".
        const qsizetype colon = inner.indexOf(u':');
        const QString name = colon < 0 ? inner : inner.left(colon);
        const auto field = fieldNamed(name);
        if (!field)
            refuse(QStringLiteral("不明な項目「%1」です").arg(name));

        Piece piece;
        piece.field = field;
        if (colon >= 0) {
            const QString arg = inner.mid(colon + 1);
            if (*field == Field::Date || *field == Field::Time) {
                const bool ok = *field == Field::Date ? TicketDateTime::isValidDatePattern(arg)
                                                      : TicketDateTime::isValidTimePattern(arg);
                // "{date:}" is refused, unlike "{date}", which takes the default pattern below.
                if (arg.isEmpty() || !ok)
                    refuse(QStringLiteral("書式「%1」は使えません").arg(arg));
                piece.pattern = arg;
            } else if (isNumber(*field)) {
                bool ok = false;
                piece.width = arg.toInt(&ok);
                // The size test also rejects forms toInt accepts, such as "+3" or "03". As 0 is
                // refused, a width of 0 can only mean that none was given.
                if (!ok || arg.size() != 1 || piece.width < 1 || piece.width > 9)
                    refuse(QStringLiteral("桁数「%1」は 1 から 9 で指定してください").arg(arg));
            } else {
                refuse(QStringLiteral("項目「%1」に書式は付けられません").arg(name));
            }
        } else if (*field == Field::Date) {
            piece.pattern = QStringLiteral("yyyy/MM/dd");
        } else if (*field == Field::Time) {
            piece.pattern = QStringLiteral("hh:mm");
        }
        // Pending text is stored before the field to keep the printed order.
        if (!literal.isEmpty())
            t.m_pieces.push_back(Piece{literal, std::nullopt, {}, 0});
        literal.clear();
        t.m_pieces.push_back(piece);
        // The loop's ++i then steps past the closing brace.
        i = close;
    }
    if (!literal.isEmpty())
        t.m_pieces.push_back(Piece{literal, std::nullopt, {}, 0});
    return t;
}

QString TicketTemplate::expand(const TicketValues &values) const
{
    QString out;
    for (const Piece &p : m_pieces) {
        if (!p.field) {
            out += p.literal;
            continue;
        }
        switch (*p.field) {
        case Field::Chimei:
            out += values.stopName;
            break;
        case Field::Corp:
            out += values.corp;
            break;
        case Field::Date: {
            const QDate d = TicketDateTime::parseDate(values.date);
            out += d.isValid() ? TicketDateTime::formatDate(d, p.pattern) : asHanded(values.date);
            break;
        }
        case Field::Time: {
            const QTime t = TicketDateTime::parseTime(values.time);
            out += t.isValid() ? TicketDateTime::formatTime(t, p.pattern) : asHanded(values.time);
            break;
        }
        // Takes the three number fields; a new Field without its own case would end up here and
        // print the stop.
        default:
            out += padded(numberOf(*p.field, values), p.width);
        }
    }
    return out;
}

// Unlike expand, this never lets a number outgrow its width: with "{seiri:3}", 7 gives "007" but
// 1000 gives nullopt. Names, dates, times and numbers without a width also give nullopt, whatever
// their values.
std::optional<QString> TicketTemplate::expandFixedWidth(const TicketValues &values) const
{
    QString out;
    for (const Piece &p : m_pieces) {
        if (!p.field) {
            out += p.literal;
            continue;
        }
        if (!isNumber(*p.field) || p.width == 0)
            return std::nullopt;
        const int64_t v = numberOf(*p.field, values);
        const QString digits = QString::number(v);
        if (v < 0 || digits.size() > p.width)
            return std::nullopt;
        out += digits.rightJustified(p.width, QChar(u'0'));
    }
    return out;
}

// A literal piece has an empty field, which compares unequal to every Field, so it never matches.
bool TicketTemplate::uses(Field field) const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [field](const Piece &p) { return p.field == field; });
}
