// The real executables and the panel models: an unknown --model is refused before any window
// (a message on stderr and status 2), and the first-start defaults are written for each model.
#include "core/OptionInfo.h"

#include <QDir>
#include <QFile>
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

TEST(ModelOption, FirstStartDefaultsHoldEachModelsDigitSets)
{
    QTemporaryDir dir;
    for (const auto &[model, cells] : {std::pair{"rk24", 24}, {"rk40", 40}, {"rklcd", 0}}) {
        const QString target = QDir(dir.path()).filePath(QString::fromLatin1(model) + ".in4");
        ASSERT_EQ(QProcess::execute(QStringLiteral(RK24_FIRSTRUN_PATH), {target, dir.path()}), 0);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SettingsFile::Record r = SettingsFile::decode(file.readAll(), cells);
        EXPECT_EQ(r.DegitCount, cells) << model;
        ASSERT_EQ(r.DegitInfo.size(), size_t(cells)) << model;
        for (const DegitSet &d : r.DegitInfo)
            EXPECT_EQ(d.ZeroMode, 2) << model;
        EXPECT_EQ(r.OptionInfo.FareDir, QDir::toNativeSeparators(dir.filePath("routes")));
    }
}

} // namespace
