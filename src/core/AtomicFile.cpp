// SPDX-License-Identifier: MIT
#include "core/AtomicFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A file system that cannot sync (a pipe, some network mounts) is no write error.
bool syncNotSupported(int error)
{
    return error == EINVAL || error == EROFS || error == ENOTSUP;
}

// The rename lives in the folder; without this a power cut may bring the old name back.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Something that exists and is neither a regular file nor a folder, the link followed.
bool isSpecialFile(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}
#endif

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(path) {}

AtomicFile::~AtomicFile()
{
    if (m_file.isOpen())
        cancel();
    closeDirect();
}

void AtomicFile::closeDirect()
{
#ifdef Q_OS_UNIX
    if (m_direct >= 0)
        ::close(m_direct);
#endif
    m_direct = -1;
}

bool AtomicFile::fail(const QString &reason)
{
    if (!m_failed)
        m_error = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
    m_failed = true;
    if (m_file.isOpen())
        cancel();
    closeDirect();
    return false;
}

bool AtomicFile::failWithErrno(int error)
{
    return fail(QString::fromLocal8Bit(std::strerror(error)));
}

bool AtomicFile::open()
{
#ifdef Q_OS_UNIX
    if (isSpecialFile(m_path)) {
        // Without a reader a FIFO would hold the open for good: O_NONBLOCK makes it fail with
        // ENXIO instead. Once open, writes wait as usual.
        const int fd = ::open(QFile::encodeName(m_path).constData(),
                              O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return failWithErrno(errno);
        m_direct = fd;
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0)
            return failWithErrno(errno);
        // Replaced by a regular file since the look: never written in place.
        if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
            return failWithErrno(EBUSY);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            return failWithErrno(errno);
        return true;
    }
#endif
    // Unbuffered: each write reaches the system at once and its error is seen where it happens.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    return true;
}

bool AtomicFile::write(const QByteArray &bytes)
{
    if (m_failed)
        return false;
#ifdef Q_OS_UNIX
    if (m_direct >= 0) {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(m_direct, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failWithErrno(n < 0 ? errno : EIO);
            data += n;
            left -= n;
        }
        return true;
    }
#endif
    if (!m_file.isOpen())
        return false;
    if (m_file.write(bytes) != bytes.size() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    return true;
}

bool AtomicFile::finish()
{
    if (m_failed)
        return false;
    if (m_finished)
        return true;
#ifdef Q_OS_UNIX
    if (m_direct >= 0) {
        if (::fsync(m_direct) != 0 && !syncNotSupported(errno))
            return failWithErrno(errno);
        m_finished = true;
        return true;
    }
#endif
    if (!m_file.isOpen())
        return false;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
#ifdef Q_OS_UNIX
    // Space a file system only reserves lazily may run out here, after every write succeeded.
    const int fd = m_file.handle();
    if (fd >= 0 && ::fsync(fd) != 0 && !syncNotSupported(errno))
        return failWithErrno(errno);
#endif
    m_finished = true;
    return true;
}

bool AtomicFile::commit()
{
    if (!finish())
        return false;
#ifdef Q_OS_UNIX
    if (m_direct >= 0) {
        const int fd = m_direct;
        m_direct = -1;
        if (::close(fd) != 0 && errno != EINTR)
            return failWithErrno(errno);
        return true;
    }
#endif
    if (!m_file.commit())
        return fail(m_file.errorString());
#ifdef Q_OS_UNIX
    syncFolder(m_path);
#endif
    return true;
}

void AtomicFile::cancel()
{
    // What went into a device or FIFO cannot be taken back.
    closeDirect();
    if (!m_file.isOpen())
        return;
    // commit() after cancelWriting() removes the temporary file instead of renaming it.
    m_file.cancelWriting();
    m_file.commit();
}

bool AtomicFile::writeWhole(const QString &path, const QByteArray &bytes, QString &reason)
{
    AtomicFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    reason = file.errorString();
    return false;
}
