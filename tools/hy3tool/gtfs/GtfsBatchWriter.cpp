// SPDX-License-Identifier: MIT
#include "gtfs/GtfsBatchWriter.h"

#include "Diagnostic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Gtfs {

namespace {

[[noreturn]] void failWrite(const QString &path, const QString &reason)
{
    fail(path, 0, {}, QStringLiteral("書き込めません（%1）").arg(reason));
}

#ifdef Q_OS_UNIX
// A file system that cannot sync (some network mounts) is no write error.
bool syncNotSupported(int error)
{
    return error == EINVAL || error == EROFS || error == ENOTSUP;
}

// Reports what the disk said of the file's bytes once they were written back.
void syncFile(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return;
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0 && !syncNotSupported(error))
        failWrite(path, QString::fromLocal8Bit(std::strerror(error)));
}
#endif

} // namespace

BatchWriter::BatchWriter(const QString &dir) : m_dir(dir) {}

BatchWriter::~BatchWriter()
{
    for (const Staged &s : m_staged)
        QFile::remove(s.temporary);
}

void BatchWriter::stage(const QList<QPair<QString, QByteArray>> &files)
{
    if (!QDir().mkpath(m_dir))
        fail(m_dir, 0, {}, QStringLiteral("フォルダーを作れません"));
    const size_t before = m_staged.size();
    try {
        for (const auto &[name, bytes] : files) {
            const QString target = QDir(m_dir).filePath(name);
            QTemporaryFile file(
                QDir(m_dir).filePath(QStringLiteral(".") + name + QStringLiteral(".XXXXXX")));
            file.setAutoRemove(false);
            if (!file.open())
                failWrite(target, file.errorString());
            m_staged.push_back({file.fileName(), target});
            if (file.write(bytes) != bytes.size() || !file.flush())
                failWrite(target, file.errorString());
            file.close();
            if (file.error() != QFileDevice::NoError)
                failWrite(target, file.errorString());
        }
    } catch (const ToolError &) {
        for (size_t k = before; k < m_staged.size(); ++k)
            QFile::remove(m_staged[k].temporary);
        m_staged.resize(before);
        throw;
    }
}

void BatchWriter::commit()
{
    if (m_staged.empty())
        return;
#ifdef Q_OS_UNIX
#ifdef Q_OS_LINUX
    // One write-back of everything; the syncs per file below then find their bytes on disk.
    const int dir =
        ::open(QFile::encodeName(m_dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::syncfs(dir);
        ::close(dir);
    }
#endif
    // Space a file system reserves lazily may run out only now: each file is asked.
    for (const Staged &s : m_staged)
        syncFile(s.temporary, O_RDONLY);
#endif
    for (const Staged &s : m_staged) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(s.temporary).toStdString(),
                                QFile::encodeName(s.target).toStdString(), error);
        if (error)
            failWrite(s.target, QString::fromLocal8Bit(error.message().c_str()));
    }
    m_staged.clear();
#ifdef Q_OS_UNIX
    syncFile(m_dir, O_RDONLY | O_DIRECTORY);
#endif
}

} // namespace Gtfs
