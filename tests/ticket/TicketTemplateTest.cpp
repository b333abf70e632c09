// SPDX-License-Identifier: MIT
#include "ticket/TicketTemplate.h"
#include "core/RkError.h"
#include "ticket/TicketDateTime.h"

#include <gtest/gtest.h>

namespace {

// Checks how ticket templates are parsed and filled in, and how the dates and times behind them
// are read. One helper builds a fixed set of values around a given date, the other parses a UTF-8
// source and expands it in one go. The tests then change single values to reach signs, overflowing
// widths and texts that are no date. Refusals come in three kinds: a thrown RkError for a bad
// template, nullopt for a value that does not fit a fixed width, and an invalid QDate or QTime.
QString expand(const char *source, const TicketValues &v)
{
    return TicketTemplate::parse(QString::fromUtf8(source)).expand(v);
}

// Tests that print no date pass {}, which leaves the date an empty string.
TicketValues values(const QString &date)
{
    TicketValues v;
    v.stopName = QStringLiteral("駅前");
    v.date = date;
    v.time = QStringLiteral("08:05:09");
    v.keito = 12;
    v.seiri = 7;
    v.stop = 5;
    v.corp = QStringLiteral("ルミナ交通");
    return v;
}

} // namespace

TEST(TicketTemplate, ExpandsFieldsAndPatterns)
{
    // Dashed dates are month first and slashed ones year first, so "05-01-2024" and "2024/05/01"
    // both print 2024/05/01. The era cases stand on both sides of a change: 2019/04/30 is still
    // 平成31, the next day is year one, which a single e writes as 元. In "{{{seiri}}}" the outer
    // pairs give literal braces around the value 7.
    const struct
    {
        const char *source;
        const char *date;
        const char *expected;
    } cases[] = {
        {"{chimei}から乗車 {corp}", "05-01-2024", "駅前から乗車 ルミナ交通"},
        {"{date}", "05-01-2024", "2024/05/01"},
        {"{date}", "2024/05/01", "2024/05/01"},
        {"{date:yyyy年M月d日(w)}", "2024/5/1", "2024年5月1日(水)"},
        {"{date:yy.MM.dd}", "12-31-1999", "99.12.31"},
        {"{date:ge年}", "2019/04/30", "平成31年"},
        {"{date:ge年}", "2019/05/01", "令和元年"},
        {"{date:gee年}", "1989/01/07", "昭和64年"},
        {"{date:ge年}", "1989/01/08", "平成元年"},
        {"{time}|{time:h時m分s秒}", "2024/05/01", "08:05|8時5分9秒"},
        {"{keito}-{keito:4}-{seiri:2}-{stop:1}", "2024/05/01", "12-0012-07-5"},
        {"{{seiri}} {{{seiri}}}", "2024/05/01", "{seiri} {7}"},
        // What cannot be read as a date is printed as it came.
        {"{date:M月d日}", "2024-05-01", "2024-05-01"},
        {"{date:M月d日}", "02-30-2024", "02-30-2024"},
        {"[{date}]", "", "[]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(expand(c.source, values(QString::fromUtf8(c.date))),
                  QString::fromUtf8(c.expected))
            << c.source << " " << c.date;
    }
}

TEST(TicketTemplate, NegativeNumbersKeepTheirSign)
{
    TicketValues v = values({});
    v.seiri = -3;
    // The sign stands outside the width: three digits for 3 are 003, and the minus makes it four
    // characters.
    EXPECT_EQ(expand("{seiri:3}", v), QStringLiteral("-003"));
}

TEST(TicketTemplate, FixedWidthRefusesWhatDoesNotFit)
{
    const TicketTemplate t = TicketTemplate::parse(QStringLiteral("{keito:3}0{seiri:2}"));
    TicketValues v = values({});
    // 12 in three digits, the literal 0 and 7 in two digits join to 012, 0, 07.
    EXPECT_EQ(t.expandFixedWidth(v), QStringLiteral("012007"));
    // 100 needs three digits where two are reserved, and a minus sign below has no place at all. A
    // text field has no width, so it is refused too.
    v.seiri = 100;
    EXPECT_EQ(t.expandFixedWidth(v), std::nullopt);
    v.seiri = -1;
    EXPECT_EQ(t.expandFixedWidth(v), std::nullopt);
    EXPECT_EQ(TicketTemplate::parse(QStringLiteral("{chimei}")).expandFixedWidth(v), std::nullopt);
}

TEST(TicketTemplate, RefusesBadPatterns)
{
    // A letter repeated too often, letters of the other field's kind, an empty pattern, a width of
    // two digits, a width that is no number, and a width on a text field.
    for (const char *source : {"{date:yyy}", "{date:MMM}", "{time:hhh}", "{time:yyyy}", "{date:}",
                               "{seiri:10}", "{seiri:x}", "{corp:1}"}) {
        EXPECT_THROW(TicketTemplate::parse(QString::fromUtf8(source)), RkError) << source;
    }
    // One character over the limit, then one field over it: the smallest sources that must fail.
    EXPECT_THROW(TicketTemplate::parse(QString(TicketTemplate::MaxLength + 1, u'a')), RkError);
    EXPECT_THROW(
        TicketTemplate::parse(QStringLiteral("{stop}").repeated(TicketTemplate::MaxFields + 1)),
        RkError);
}

TEST(TicketDateTime, ParsesBothHandedForms)
{
    EXPECT_EQ(TicketDateTime::parseDate(QStringLiteral("01-05-2010")), QDate(2010, 1, 5));
    EXPECT_EQ(TicketDateTime::parseDate(QStringLiteral("2010/01/05")), QDate(2010, 1, 5));
    // The separator decides the order of the parts, so a dashed date with the year first fails
    // just like a slashed one with the year last.
    for (const char *bad :
         {"2010-01-05", "01/05/2010", "13-01-2010", "2010/02/30", "2010/1/5/1", "", "x"}) {
        EXPECT_FALSE(TicketDateTime::parseDate(QString::fromLatin1(bad)).isValid()) << bad;
    }
    EXPECT_EQ(TicketDateTime::parseTime(QStringLiteral("23:59:59")), QTime(23, 59, 59));
    EXPECT_FALSE(TicketDateTime::parseTime(QStringLiteral("24:00:00")).isValid());
}
