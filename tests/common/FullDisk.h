// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A folder where every write fails for want of room, for this process and the programs it
// starts. As root: a 64 KiB tmpfs mounted on a temporary folder and filled to its last block,
// so writes fail as on a real full disk (ENOSPC). Where mounting is not allowed: a file-size
// limit of 0 bytes (EFBIG), with the signal that limit sends ignored. Files put there before
// fill() are the "old files" a failed write must leave alone.
class FullDisk
{
public:
    FullDisk()
    {
        m_mounted =
            ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(),
                                        "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~FullDisk()
    {
        release();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    bool isTmpfs() const { return m_mounted; }

    // What the system says when a write meets the full disk.
    QString reason() const
    {
        return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG));
    }

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    void fill()
    {
        if (m_mounted) {
            QFile filler(path(QString::fromLatin1(FillerName)));
            if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                const QByteArray block(4096, '\0');
                while (filler.write(block) == block.size()) {
                }
                // The last partial block.
                while (filler.write(block.constData(), 1) == 1) {
                }
            }
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit none = m_oldLimit;
        none.rlim_cur = 0;
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &none);
        m_limited = true;
    }

    // Room again, so the test can go on writing elsewhere.
    void release()
    {
        if (m_mounted)
            QFile::remove(path(QString::fromLatin1(FillerName)));
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldSignal);
            m_limited = false;
        }
    }

    // The files in the folder other than the filler: a failed write leaves no temporary file.
    QStringList entries() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QString::fromLatin1(FillerName));
        return names;
    }

private:
    static constexpr const char *FillerName = "filler";
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
    void (*m_oldSignal)(int) = SIG_DFL;
};
