// SPDX-License-Identifier: MIT
#include "platform/QtShellOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString QtShellOpen::missingFolderText(const QString &folder)
{
    return QStringLiteral("フォルダーが見つかりません。\n%1").arg(QDir::toNativeSeparators(folder));
}

QString QtShellOpen::noFileManagerText(const QString &folder)
{
    return QStringLiteral("フォルダーを開けませんでした。フォルダーを開くアプリケーション"
                          "（ファイルマネージャー）が見つかりません。\n%1")
        .arg(QDir::toNativeSeparators(folder));
}

void QtShellOpen::openFolder(const QString &folder, Failed failed)
{
    if (folder.isEmpty())
        return;
    // A relative folder means the current one, as the shell takes it.
    const QString path = QFileInfo(folder).absoluteFilePath();
    auto fail = [failed](const QString &reason) {
        if (failed)
            failed(reason);
    };
    if (!QFileInfo(path).isDir()) {
        fail(missingFolderText(path));
        return;
    }

    const QString xdgOpen = QStandardPaths::findExecutable(launcher);
    if (xdgOpen.isEmpty()) {
        // Windows, macOS, or a desktop without xdg-utils: Qt's services answer at once.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            fail(noFileManagerText(path));
        return;
    }
    // xdg-open finds no handler only after it has started: its status comes later. It may also
    // stay as long as the file manager it ran, so nothing waits for it.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({path});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, path, fail](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             fail(noFileManagerText(path));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, path, fail](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         fail(noFileManagerText(path));
                     });
    process->start();
}
