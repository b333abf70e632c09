// Files replaced whole or not at all, against a disk that is really full.
#include "core/AtomicFile.h"
#include "common/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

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

} // namespace
