// SPDX-License-Identifier: MIT
#include "core/ShiftJis.h"

#include <gtest/gtest.h>

TEST(ShiftJis, WaveDashIsCodePage932)
{
    EXPECT_EQ(ShiftJis::encode(QStringLiteral("～")), QByteArray("\x81\x60"));
    EXPECT_EQ(ShiftJis::decode(QByteArray("\x81\x60")), QStringLiteral("～"));
}

TEST(ShiftJis, ByteHelpers)
{
    const QString text = QStringLiteral("駅前12");
    EXPECT_EQ(ShiftJis::LenB_ASCII(text), 6);
    EXPECT_EQ(ShiftJis::MidB_ASCII(text, 1, 2), QStringLiteral("駅"));
    EXPECT_EQ(ShiftJis::MidB_ASCII(text, 5, 2), QStringLiteral("12"));
    EXPECT_EQ(ShiftJis::MidB_ASCII(text, 6, 2), QStringLiteral("2"));
    EXPECT_TRUE(ShiftJis::MidB_ASCII(text, 7, 2).isEmpty());
    EXPECT_EQ(ShiftJis::midBytes(ShiftJis::encode(text), 2, 2).size(), 2);
}

// The converters are kept between calls: what one text leaves behind must not reach the next.
TEST(ShiftJis, EachCallStartsAfresh)
{
    EXPECT_FALSE(ShiftJis::canEncode(QStringLiteral("〜"))); // U+301C has no form
    EXPECT_TRUE(ShiftJis::canEncode(QStringLiteral("駅")));
    EXPECT_EQ(ShiftJis::encode(QStringLiteral("駅")), QByteArray("\x89\x77"));
    ShiftJis::decode(QByteArray("\x89")); // a lead byte whose partner never comes
    EXPECT_EQ(ShiftJis::decode(QByteArray("A")), QStringLiteral("A"));
    ShiftJis::decode(QByteArray("\xFF"));
    EXPECT_TRUE(ShiftJis::canEncode(QStringLiteral("駅前")));
}
