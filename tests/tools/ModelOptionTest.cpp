// SPDX-License-Identifier: MIT
// The real executables and the panel models: an unknown --model is refused before any window
// (a message on stderr and status 2), and the first-start defaults are written for each model.
#include "core/OptionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ModelOption, UnknownModelEndsWithStatusTwoAndSaysWhy)
{
    struct Case
    {
        QStringList args;
        const char *said;
    };
    for (const Case &c :
         {Case{{"--model", "rk99"}, "型番「rk99」はありません。使える型番: rk24, rk40, rklcd"},
          Case{{"--model"}, "--model の後に型番がありません。"}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display at all: a window opened by mistake would fail differently.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RK24_PATH), c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

// Qt's own options pass; anything else ends the program before any window, with status 2.
TEST(ModelOption, UnknownOptionEndsWithStatusTwoAndSaysWhich)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RK24_PATH),
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--model"),
             QStringLiteral("rk40"), QStringLiteral("--bogus")});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        FAIL() << "the program started";
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QString::fromUtf8("「--bogus」は使えないオプションです。")))
        << err.toStdString();
}

TEST(ModelOption, FirstStartDefaultsHoldEachModelsDigitSets)
{
    QTemporaryDir dir;
    for (const auto &[model, cells] : {std::pair{"rk24", 24}, {"rk40", 40}, {"rklcd", 0}}) {
        const QString target = QDir(dir.path()).filePath(QString::fromLatin1(model) + ".in4");
        ASSERT_EQ(QProcess::execute(QStringLiteral(RK24_FIRSTRUN_PATH), {target, dir.path()}), 0);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SettingsCodec::Record r = SettingsCodec::decode(file.readAll(), cells);
        EXPECT_EQ(r.DigitCount, cells) << model;
        ASSERT_EQ(r.DigitInfo.size(), size_t(cells)) << model;
        for (const DigitSet &d : r.DigitInfo)
            EXPECT_EQ(d.ZeroMode, 2) << model;
        EXPECT_EQ(r.OptionInfo.FareDir, QDir::toNativeSeparators(dir.filePath("routes")));
    }
}

// --help and --version print and end with status 0 before any window: there is no display to
// open one on. A link named rk40 is rk40.
TEST(ModelOption, HelpAndVersionPrintWithoutAWindow)
{
    QTemporaryDir dir;
    QString rk40 = QStringLiteral(RK24_PATH);
#ifdef Q_OS_UNIX
    rk40 = dir.filePath(QStringLiteral("rk40"));
    ASSERT_TRUE(QFile::link(QStringLiteral(RK24_PATH), rk40));
#endif
    struct Case
    {
        QString program;
        QStringList args;
        QString said;
    };
    for (const Case &c :
         {Case{QStringLiteral(RK24_PATH), {"--help"}, "使い方: rk24 [--model 型番]"},
          Case{QStringLiteral(RK24_PATH), {"--version"}, "rk24 (ルミカド) 4."},
          Case{rk40, {"--version"}, QFileInfo(rk40).completeBaseName() + " (ルミカド) 4."}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.start(c.program, c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << c.args.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(c.said)) << out.toStdString();
        EXPECT_TRUE(p.readAllStandardError().isEmpty());
    }
}

// The defaults carry the day the package was built from (SOURCE_DATE_EPOCH), so two builds
// hold the same bytes; a value that is no number of seconds is refused, not taken as 1970.
TEST(ModelOption, FirstStartDefaultsCarryTheBuildDay)
{
    struct Case
    {
        const char *epoch;
        int status;
        const char *day;
    };
    for (const Case &c :
         {Case{"1766221200", 0, "2025/12/20"}, Case{"0", 0, "1970/01/01"},
          Case{"1766221199", 0, "2025/12/20"}, Case{"86399", 0, "1970/01/01"},
          Case{"soon", 2, nullptr}, Case{"-5", 2, nullptr}, Case{"12x", 2, nullptr}}) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("rk24.in4"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(c.epoch));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RK24_FIRSTRUN_PATH), {target, dir.path()});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), c.status) << c.epoch;
        if (!c.day) {
            EXPECT_FALSE(QFile::exists(target)) << c.epoch;
            EXPECT_TRUE(p.readAllStandardError().contains("SOURCE_DATE_EPOCH")) << c.epoch;
            continue;
        }
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(SettingsCodec::decode(file.readAll(), 24).OptionInfo.FixedDate,
                  QString::fromLatin1(c.day))
            << c.epoch;
    }
}

} // namespace
