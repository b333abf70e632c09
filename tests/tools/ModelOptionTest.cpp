// The real executable refuses an unknown --model before any window: a message on stderr and
// status 2.
#include <QProcess>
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

} // namespace
