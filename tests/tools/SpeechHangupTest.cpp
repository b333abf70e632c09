// SPDX-License-Identifier: MIT
// The program as a real process against a speech server that hangs up on every connection, as
// one that is shutting down just as we connect does. The speech library writes to that socket
// unguarded: the write must fail, not end the program without a word (SIGPIPE).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Accepts every connection and closes it at once.
class HangingUpServer
{
public:
    explicit HangingUpServer(const QByteArray &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof addr.sun_path)
            return;
        std::copy(path.begin(), path.end(), addr.sun_path);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(m_fd, 16) != 0)
            return;
        m_ok = true;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const int conn = ::accept(m_fd, nullptr, nullptr);
                if (conn >= 0) {
                    ::close(conn);
                    ++m_hangups;
                }
            }
        });
    }
    ~HangingUpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    bool ok() const { return m_ok; }
    int hangups() const { return m_hangups; }

private:
    int m_fd = -1;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_hangups{0};
    std::thread m_thread;
};

// The signals the process ignores, from /proc.
quint64 ignoredSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}

TEST(SpeechHangup, ProgramKeepsRunningWhenTheSpeechServerHangsUp)
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "no speech-dispatcher engine installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program keeps its settings beside itself: a copy of its own in the folder.
    const QString exe = dir.filePath(QStringLiteral("rk24"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RK24_PATH), exe));
    // With its sound module beside it, where it looks first.
    const QString module = QStringLiteral(RK24_SOUND_MODULE_PATH);
    ASSERT_TRUE(QFile::copy(module, dir.filePath(QFileInfo(module).fileName())));
    const QString socketPath = dir.filePath(QStringLiteral("speechd.sock"));
    HangingUpServer server(QFile::encodeName(socketPath));
    ASSERT_TRUE(server.ok());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + socketPath);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(exe, {});
    ASSERT_TRUE(p.waitForStarted());
    for (int waited = 0; server.hangups() == 0 && waited < 20000; waited += 50)
        p.waitForFinished(50);
    EXPECT_GT(server.hangups(), 0) << "the program never reached the speech server";
    // Whether this run's write came before or after the hang-up is up to the scheduler; the
    // program must not depend on it.
    p.waitForFinished(1500);
    EXPECT_EQ(p.state(), QProcess::Running)
        << "ended with status " << p.exitCode()
        << ", signal-killed: " << (p.exitStatus() == QProcess::CrashExit);
    if (p.state() == QProcess::Running) {
        EXPECT_TRUE(ignoredSignals(p.processId()) & (quint64(1) << (SIGPIPE - 1)));
        p.kill();
        p.waitForFinished();
    }
}

} // namespace
