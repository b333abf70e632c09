// SPDX-License-Identifier: MIT
// One program per settings file: a second start on the same file says so and ends before it
// reads or writes anything; a lock left by a killed program is taken over.
#include "app/DisplayWindow.h"
#include "common/TestProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Started
{
    std::vector<MessageRequest> messages;
};

void startAnswering(TestProgram &tp, Started &seen)
{
    tp->messages().ask = [&seen](const MessageRequest &request) {
        seen.messages.push_back(request);
        return int(QMessageBox::Ok);
    };
    tp.start();
}

const QByteArray Settings = "settings of the running copy";

TEST(SettingsLock, SecondStartOnTheSameFileSaysSoAndLeavesTheFileAlone)
{
    TestProgram first;
    Started firstSeen;
    startAnswering(first, firstSeen);
    ASSERT_FALSE(first->startRefused());
    EXPECT_TRUE(firstSeen.messages.empty());
    {
        QFile file(first.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Settings);
    }

    // A second program on the same folder, so on the same settings file.
    FakeResLib resLib;
    FakeClock clock;
    FakePictureLoader pictures;
    FakeShellOpen shell;
    FakeMediaDevice media;
    FakeSpeechEngine speech;
    Program second(Services{resLib, clock, pictures, shell, media, speech, first.exePath()});
    Started secondSeen;
    second.messages().ask = [&secondSeen](const MessageRequest &request) {
        secondSeen.messages.push_back(request);
        return int(QMessageBox::Ok);
    };
    second.start();
    EXPECT_TRUE(second.startRefused());
    EXPECT_TRUE(second.quitRequested());
    EXPECT_FALSE(second.hasControlPanel());
    ASSERT_EQ(secondSeen.messages.size(), 1u);
    const MessageRequest &m = secondSeen.messages[0];
    EXPECT_EQ(m.icon, MessageRequest::Critical);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("このルミカドは既に起動しています。")))
        << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(first.settingsPath())));

    QFile file(first.settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Settings);
    // The first one's lock is still there and still its own.
    EXPECT_TRUE(QFile::exists(first.settingsPath() + QStringLiteral(".lock")));
}

TEST(SettingsLock, EndingReleasesTheLockForTheNextStart)
{
    TestProgram tp;
    const QString exe = tp.exePath();
    {
        Program earlier(
            Services{tp.resLib, tp.clock, tp.pictures, tp.shell, tp.media, tp.speech, exe});
        earlier.messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };
        earlier.start();
        ASSERT_FALSE(earlier.startRefused());
    }
    EXPECT_FALSE(QFile::exists(tp.settingsPath() + QStringLiteral(".lock")));
    Started seen;
    startAnswering(tp, seen);
    EXPECT_FALSE(tp->startRefused());
    EXPECT_TRUE(seen.messages.empty());
}

// The lock a killed program leaves: its own contents, naming a process that has ended.
TEST(SettingsLock, LockOfAKilledProgramIsTakenOver)
{
    TestProgram tp;
    const QString lockPath = tp.settingsPath() + QStringLiteral(".lock");
    QByteArray contents;
    {
        QLockFile held(lockPath);
        ASSERT_TRUE(held.tryLock(0));
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    // A process that has run and ended: this test program listing nothing.
    QProcess ended;
    ended.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_list_tests"), QStringLiteral("--gtest_filter=-*")});
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));
    const qsizetype eol = contents.indexOf('\n');
    ASSERT_GT(eol, 0);
    contents = QByteArray::number(deadPid) + contents.mid(eol);
    {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    Started seen;
    startAnswering(tp, seen);
    EXPECT_FALSE(tp->startRefused());
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_TRUE(tp->hasControlPanel());
}

} // namespace
