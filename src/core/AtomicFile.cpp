#include "core/AtomicFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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
#endif

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(path) {}

AtomicFile::~AtomicFile()
{
    if (m_file.isOpen())
        cancel();
}

bool AtomicFile::fail(const QString &reason)
{
    if (!m_failed)
        m_error = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
    m_failed = true;
    if (m_file.isOpen())
        cancel();
    return false;
}

bool AtomicFile::failWithErrno(int error)
{
    return fail(QString::fromLocal8Bit(std::strerror(error)));
}

bool AtomicFile::open()
{
    // Unbuffered: each write reaches the system at once and its error is seen where it happens.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    return true;
}

bool AtomicFile::write(const QByteArray &bytes)
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_file.write(bytes) != bytes.size() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    return true;
}

bool AtomicFile::finish()
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_finished)
        return true;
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
    if (!m_file.commit())
        return fail(m_file.errorString());
#ifdef Q_OS_UNIX
    syncFolder(m_path);
#endif
    return true;
}

void AtomicFile::cancel()
{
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
