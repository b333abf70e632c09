// SPDX-License-Identifier: MIT
#include "FareRules.h"

#include <gtest/gtest.h>

// Widths are worked out once a run and kept: a name the display cannot hold must not change
// what the names after it are found to be. In order, bad names before good ones.
TEST(FareRules, NameProblemsDoNotCarryOverToLaterNames)
{
    const struct
    {
        QString name;
        const char *problem; // part of the message; nullptr: none
    } cases[] = {
        {QStringLiteral("〜"), "Shift_JIS で表せません"},
        {QStringLiteral("駅前"), nullptr},
        {QStringLiteral("ｱ駅"), "半角文字が奇数個"},
        {QStringLiteral("ｱｲ駅"), nullptr},
        {QString::fromUcs4(U"\U0001F68F停"), "Shift_JIS で表せません"},
        {QString(QChar(0xD800)) + QStringLiteral("停"), "Shift_JIS で表せません"},
        {QStringLiteral("停留所"), nullptr},
        {QStringLiteral("\t停"), "制御文字"},
        {QStringLiteral("AB停"), nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> problem = FareRules::nameProblem(c.name);
        if (!c.problem)
            EXPECT_FALSE(problem) << c.name.toStdString() << ": " << problem->toStdString();
        else
            EXPECT_TRUE(problem && problem->contains(QString::fromUtf8(c.problem)))
                << c.name.toStdString() << ": " << problem.value_or(QString()).toStdString();
    }
}
