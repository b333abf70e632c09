// SPDX-License-Identifier: MIT
// The real speech engine against a speech server that accepts the connection and never answers.
#include "sound/QtSpeechEngine.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening socket nobody reads: the kernel completes every connect, no reply ever comes.
class MuteSpeechServer
{
public:
    MuteSpeechServer()
    {
        path = dir.filePath(QStringLiteral("speechd.sock")).toStdString();
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        listening = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
                    ::listen(fd, 16) == 0;
        qputenv("SPEECHD_ADDRESS", QByteArray("unix_socket:") + path.c_str());
    }
    ~MuteSpeechServer()
    {
        if (fd >= 0)
            ::close(fd);
    }

    QTemporaryDir dir;
    std::string path;
    int fd = -1;
    bool listening = false;
};

TEST(QtSpeechEngine, MuteServerNeverHoldsTheCallerBeyondTheBound)
{
    if (!QtSpeechEngine::engines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "no speech-dispatcher engine installed";
    MuteSpeechServer server;
    ASSERT_TRUE(server.listening);

    QtSpeechEngine engine;
    int lost = 0;
    engine.setUnavailableHandler([&] { ++lost; });
    ASSERT_TRUE(engine.create());

    // Speaking and stopping hand the work over and return at once.
    QElapsedTimer clock;
    clock.start();
    engine.speak(QStringLiteral("次は、駅前です。"));
    engine.stop();
    EXPECT_LT(clock.elapsed(), 200);

    // The first question waits out the bound, then the engine is given up.
    clock.restart();
    engine.voices();
    const qint64 firstAsk = clock.elapsed();
    EXPECT_GE(firstAsk, QtSpeechEngine::answerTimeoutMs - 100);
    EXPECT_LT(firstAsk, QtSpeechEngine::answerTimeoutMs + 1000);
    EXPECT_TRUE(engine.abandoned());
    EXPECT_EQ(lost, 1);

    // From then on nothing waits, the quit's release included.
    clock.restart();
    engine.rate();
    engine.engine();
    engine.speak(QStringLiteral("終点です。"));
    EXPECT_NE(engine.status(), -1);
    engine.release();
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(engine.create());
}

TEST(QtSpeechEngine, MuteServerAtQuitEndsWithinTheBound)
{
    if (!QtSpeechEngine::engines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "no speech-dispatcher engine installed";
    MuteSpeechServer server;
    ASSERT_TRUE(server.listening);

    QtSpeechEngine engine;
    ASSERT_TRUE(engine.create());
    // The event loop has run: the connection is under way.
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    engine.release();
    EXPECT_LT(clock.elapsed(), QtSpeechEngine::answerTimeoutMs + 1000);
    EXPECT_TRUE(engine.abandoned());
}

// The connection waits for the event loop: a quit before it never reaches the server at all.
TEST(QtSpeechEngine, QuitBeforeTheEventLoopRanNeverConnects)
{
    if (!QtSpeechEngine::engines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "no speech-dispatcher engine installed";
    MuteSpeechServer server;
    ASSERT_TRUE(server.listening);

    QtSpeechEngine engine;
    ASSERT_TRUE(engine.create());
    QElapsedTimer clock;
    clock.start();
    engine.release();
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(engine.abandoned());
}

} // namespace
