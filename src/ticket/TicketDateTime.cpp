// SPDX-License-Identifier: MIT
#include "ticket/TicketDateTime.h"

#include <QRegularExpression>
#include <array>
#include <functional>

namespace TicketDateTime {

namespace {

// One era, from its first day on. The next newer entry of the table ends it.
struct Era
{
    QDate start;
    const char16_t *name;
};

// Newest first; before the first entry the year prints in the Western count.
const std::array<Era, 5> &eras()
{
    static const std::array<Era, 5> table{{{QDate(2019, 5, 1), u"令和"},
                                           {QDate(1989, 1, 8), u"平成"},
                                           {QDate(1926, 12, 25), u"昭和"},
                                           {QDate(1912, 7, 30), u"大正"},
                                           {QDate(1873, 1, 1), u"明治"}}};
    return table;
}

// Fills with zeros but never cuts: 7 in width 2 gives 07, and 12 in width 1 stays 12, so a single
// M or d can print two digits.
QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

// ASCII only, so that 年, 月 and other Japanese text in a pattern prints as it is.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Walks the pattern; field(letter, count) gives a field's text or a null string when the run is
// no field. Returns a null string when any run of letters is refused.
QString walk(const QString &pattern, const std::function<QString(QChar, int)> &field)
{
    // Empty but not null: an empty pattern is valid and prints nothing, while null means refused.
    QString out = QStringLiteral("");
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (!isAsciiLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        // A run ends where the letter changes, so yyyyMMdd is three fields without separators.
        while (end < pattern.size() && pattern[end] == c)
            ++end;
        const QString text = field(c, int(end - i));
        // Tests for null, not for empty: g gives an empty text for a date before the first era,
        // and that is no refusal.
        if (text.isNull())
            return QString();
        out += text;
        i = end;
    }
    return out;
}

QString dateField(const QDate &date, QChar letter, int count)
{
    // The table is newest first, so the first start not after the date wins: 2019-04-30 is still
    // 平成, 2019-05-01 is 令和.
    const Era *era = nullptr;
    for (const Era &e : eras()) {
        if (date >= e.start) {
            era = &e;
            break;
        }
    }
    // The year of the start counts as year 1, so 2024 is 2024 - 2019 + 1 = 6.
    const int eraYear = era ? date.year() - era->start.year() + 1 : date.year();
    switch (letter.unicode()) {
    case u'y':
        if (count == 4)
            return pad(date.year(), 4);
        if (count == 2)
            return pad(date.year() % 100, 2);
        return QString();
    case u'M':
        return count <= 2 ? pad(date.month(), count) : QString();
    case u'd':
        return count <= 2 ? pad(date.day(), count) : QString();
    case u'g':
        return count == 1 ? (era ? QString::fromUtf16(era->name) : QStringLiteral("")) : QString();
    case u'e':
        // Only the single e writes 元; ee gives 01 for the same year.
        if (count == 1)
            return era && eraYear == 1 ? QStringLiteral("元") : QString::number(eraYear);
        return count == 2 ? pad(eraYear, 2) : QString();
    case u'w':
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so w needs a valid date.
        return count == 1 ? QString(QStringLiteral("月火水木金土日")[date.dayOfWeek() - 1])
                          : QString();
    }
    return QString();
}

QString timeField(const QTime &time, QChar letter, int count)
{
    if (count > 2)
        return QString();
    switch (letter.unicode()) {
    case u'h':
        return pad(time.hour(), count);
    case u'm':
        return pad(time.minute(), count);
    case u's':
        return pad(time.second(), count);
    }
    return QString();
}

} // namespace

QDate parseDate(const QString &text)
{
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QString t = text.trimmed();
    // The pattern checks the shape alone; QDate rejects impossible days, so 02-30-2024 comes out
    // invalid.
    if (const auto m = mdy.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (const auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

QTime parseTime(const QString &text)
{
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = hms.match(text.trimmed());
    if (!m.hasMatch())
        return QTime();
    // Missing seconds are an empty capture, which toInt() turns into 0: 9:05 is 09:05:00. QTime
    // itself rejects 25:00.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool isValidDatePattern(const QString &pattern)
{
    // Whether a field is refused depends on its letter and length, not on the date, so one sample
    // date settles it for all.
    return !formatDate(QDate(2000, 1, 1), pattern).isNull();
}

bool isValidTimePattern(const QString &pattern)
{
    return !formatTime(QTime(0, 0), pattern).isNull();
}

QString formatDate(const QDate &date, const QString &pattern)
{
    return walk(pattern, [&](QChar c, int n) { return dateField(date, c, n); });
}

QString formatTime(const QTime &time, const QString &pattern)
{
    return walk(pattern, [&](QChar c, int n) { return timeField(time, c, n); });
}

} // namespace TicketDateTime
