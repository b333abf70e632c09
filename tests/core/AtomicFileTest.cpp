// SPDX-License-Identifier: MIT
// Files replaced whole or not at all, against a disk that is really full.
#include "core/AtomicFile.h"
#include "common/FullDisk.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray oldBytes("the old file, which must survive");

TEST(AtomicFile, ReplacesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldBytes);
    f.close();

    QString reason;
    const QByteArray bytes(100000, 'n');
    ASSERT_TRUE(AtomicFile::writeWhole(path, bytes, reason)) << reason.toStdString();
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.bin")});
}

// Small writes are the dangerous ones: a buffered writer only meets the full disk when it
// flushes at the end, after the write calls all said yes.
TEST(AtomicFile, FullDiskKeepsTheOldFileRemovesTheTemporaryAndGivesTheReason)
{
    for (const qsizetype size : {qsizetype(1), qsizetype(762), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        FullDisk disk;
        disk.put(QStringLiteral("out.bin"), oldBytes);
        disk.fill();
        QString reason;
        const bool written = AtomicFile::writeWhole(disk.path(QStringLiteral("out.bin")),
                                                    QByteArray(size, 'n'), reason);
        disk.release();
        EXPECT_FALSE(written);
        EXPECT_EQ(reason, disk.reason());
        EXPECT_EQ(readFile(disk.path(QStringLiteral("out.bin"))), oldBytes);
        EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("out.bin")});
    }
}

// Two files made ready before either replaces its old one: a failure in the second leaves both
// old files as they were.
TEST(AtomicFile, SeveralFilesAreReadyBeforeAnyIsReplaced)
{
    FullDisk disk;
    disk.put(QStringLiteral("a"), oldBytes);
    disk.put(QStringLiteral("b"), oldBytes);
    {
        AtomicFile a(disk.path(QStringLiteral("a")));
        ASSERT_TRUE(a.open());
        ASSERT_TRUE(a.write("new a"));
        ASSERT_TRUE(a.finish());
        disk.fill();
        AtomicFile b(disk.path(QStringLiteral("b")));
        const bool bReady = b.open() && b.write(QByteArray(5000, 'b')) && b.finish();
        EXPECT_FALSE(bReady);
        EXPECT_EQ(b.errorString(), disk.reason());
        // Leaving the scope without commit() abandons a as well.
    }
    disk.release();
    EXPECT_EQ(readFile(disk.path(QStringLiteral("a"))), oldBytes);
    EXPECT_EQ(readFile(disk.path(QStringLiteral("b"))), oldBytes);
    EXPECT_EQ(disk.entries(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(AtomicFile, FolderThatIsNotThereIsReported)
{
    QTemporaryDir dir;
    QString reason;
    EXPECT_FALSE(AtomicFile::writeWhole(dir.filePath(QStringLiteral("none/out.bin")), "x", reason));
    EXPECT_FALSE(reason.isEmpty());
}

mode_t kindOf(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A device or FIFO in a temporary folder (never the real /dev files): written into as it is,
// never replaced by a regular file, whether named directly or through a symbolic link.
TEST(AtomicFile, DevicesAndFifosAreWrittenInPlaceNeverReplaced)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // A device node like /dev/null's and /dev/full's needs root; without it the FIFO still counts.
    const QByteArray null = QFile::encodeName(dir.filePath(QStringLiteral("null")));
    const QByteArray full = QFile::encodeName(dir.filePath(QStringLiteral("full")));
    const bool devices = ::mknod(null.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                         ::mknod(full.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(fifo), dir.filePath(QStringLiteral("to-fifo"))));

    // A reader at the other end of the FIFO gets every byte.
    for (const char *name : {"fifo", "to-fifo"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes(200000, 'f');
        QByteArray received;
        // Open at once, so a writer that replaced the FIFO cannot leave it waiting for good.
        const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        std::thread reader([&] {
            char buf[65536];
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 5000) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0)
                    continue;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    received.append(buf, n);
                else if (n == 0 && (p.revents & POLLHUP))
                    break;
            }
            ::close(fd);
        });
        QString reason;
        bool written = false;
        written = AtomicFile::writeWhole(dir.filePath(QLatin1String(name)), bytes, reason);
        reader.join();
        EXPECT_TRUE(written) << reason.toStdString();
        EXPECT_EQ(received, bytes);
        EXPECT_EQ(kindOf(QString::fromLocal8Bit(fifo)), mode_t(S_IFIFO));
    }

    // Nobody reads: refused at once with the system's reason.
    QElapsedTimer clock;
    clock.start();
    QString reason;
    EXPECT_FALSE(AtomicFile::writeWhole(QString::fromLocal8Bit(fifo), "x", reason));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(kindOf(QString::fromLocal8Bit(fifo)), mode_t(S_IFIFO));

    if (!devices)
        GTEST_SKIP() << "device nodes need root";
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(null), dir.filePath(QStringLiteral("to-null"))));
    for (const char *name : {"null", "to-null"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(AtomicFile::writeWhole(dir.filePath(QLatin1String(name)), oldBytes, reason))
            << reason.toStdString();
    }
    // A device that cannot take the bytes is a failure with its reason.
    EXPECT_FALSE(AtomicFile::writeWhole(QString::fromLocal8Bit(full), oldBytes, reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(kindOf(QString::fromLocal8Bit(null)), mode_t(S_IFCHR));
    EXPECT_EQ(kindOf(QString::fromLocal8Bit(full)), mode_t(S_IFCHR));
    EXPECT_EQ(kindOf(dir.filePath(QStringLiteral("to-null"))), mode_t(S_IFLNK));
    // Nothing else appeared beside them: no temporary file left behind.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
        5);
}

// A symbolic link to a regular file stays a link; its file gets the new bytes whole.
TEST(AtomicFile, LinkToARegularFileIsWrittenThrough)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.in4"));
    const QString link = dir.filePath(QStringLiteral("rk24.in4"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldBytes);
    f.close();
    ASSERT_TRUE(QFile::link(target, link));
    QString reason;
    ASSERT_TRUE(AtomicFile::writeWhole(link, "new bytes", reason)) << reason.toStdString();
    EXPECT_EQ(kindOf(link), mode_t(S_IFLNK));
    EXPECT_EQ(readFile(target), QByteArray("new bytes"));
}

} // namespace
