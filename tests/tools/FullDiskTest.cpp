// SPDX-License-Identifier: MIT
// Every tool that writes files, run as a real process against a full disk: the old files stay
// byte for byte, no temporary file is left, the exit code says it failed and the message names
// the file and the system's reason.
#include "common/FullDisk.h"

#include "common/MiniFeed.h"
#include "core/DataIo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Writer
{
    const char *name;
    QString program;
    // Arguments for an input folder (room enough) and an output folder (full).
    std::function<QStringList(const QString &in, const QString &out)> args;
    QStringList outputs; // files the writer replaces, old copies put there first
};

TEST(FullDisk, EveryWriterKeepsTheOldFilesAndSaysWhy)
{
    QTemporaryDir in;
    writeFile(in.filePath(QStringLiteral("r.csv")), "駅前,1,0\n本町,2,150\n");
    FareRow a, b;
    a.Chimei = QStringLiteral("駅前");
    b.Chimei = QStringLiteral("本町");
    writeFile(in.filePath(QStringLiteral("r.hy3")), DataIo::encodeHy3({a, b}));
    writeFile(in.filePath(QStringLiteral("t.txt")), "次は、本町です。,1,1\n");
    const QString feed = in.filePath(QStringLiteral("feed"));
    writeFeedFolder(feed, miniFeed());

    const QString hy3tool = QStringLiteral(HY3TOOL_PATH);
    const auto inFile = [&](const char *name) { return in.filePath(QString::fromLatin1(name)); };
    const Writer writers[] = {
        {"import",
         hy3tool,
         [&](const QString &, const QString &out) {
             return QStringList{"import", inFile("r.csv"), out + "/1.hy3"};
         },
         {"1.hy3"}},
        {"export",
         hy3tool,
         [&](const QString &, const QString &out) {
             return QStringList{"export", inFile("r.hy3"), out + "/1.csv"};
         },
         {"1.csv"}},
        {"tape",
         hy3tool,
         [&](const QString &, const QString &out) {
             return QStringList{"tape", inFile("t.txt"), out + "/1tp.csv"};
         },
         {"1tp.csv"}},
        {"gtfs",
         hy3tool,
         [&](const QString &, const QString &out) {
             // The old files are not from this import: replacing them needs --force.
             return QStringList{"gtfs", feed, "--out", out, "--route", "R1", "--force"};
         },
         {"1.hy3", "1tp.csv"}},
        // Every route: the files are staged and synced together, then take their places.
        {"gtfs --all",
         hy3tool,
         [&](const QString &, const QString &out) {
             return QStringList{"gtfs", feed, "--out", out, "--all", "--force"};
         },
         {"1.hy3", "1tp.csv"}},
        {"rk24sounds",
         QStringLiteral(RK24SOUNDS_PATH),
         [&](const QString &, const QString &out) { return QStringList{out}; },
         {"keito.wav", "step.wav"}},
        // A first start writes only where no settings file is, so there is no old one to keep.
        {"rk24-firstrun",
         QStringLiteral(RK24_FIRSTRUN_PATH),
         [&](const QString &, const QString &out) {
             return QStringList{out + "/rk24.in4", in.path()};
         },
         {}},
    };

    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        FullDisk disk;
        for (const QString &name : w.outputs)
            disk.put(name, "old " + name.toUtf8());
        const QStringList before = disk.entries();
        disk.fill();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(w.program, w.args(in.path(), disk.folder()));
        ASSERT_TRUE(p.waitForFinished(60000));
        disk.release();
        const QString err = QString::fromUtf8(p.readAllStandardError());

        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(disk.folder() + QLatin1Char('/'))) << err.toStdString();
        EXPECT_TRUE(err.contains(disk.reason())) << err.toStdString();
        for (const QString &name : w.outputs)
            EXPECT_EQ(readFile(disk.path(name)), "old " + name.toUtf8()) << name.toStdString();
        EXPECT_EQ(disk.entries(), before);
    }
}

} // namespace
