// SPDX-License-Identifier: MIT
#pragma once

#include <QSaveFile>
#include <QString>

// Replaces a file whole or not at all. The bytes go to a temporary file beside the target, which
// is flushed and synced before it is renamed over the old file; any failed write, flush or sync
// removes the temporary file and leaves the old one as it was. QSaveFile alone is not enough: it
// buffers, and an error that only shows when the buffer is flushed inside commit() is not
// reported by it, so the rename goes ahead with a short file.
//
// A path that names something other than a regular file or a folder (a device such as /dev/null,
// a FIFO, a socket), directly or through a symbolic link, is written into as it is: a temporary
// file renamed over it would replace the device with a plain file. A FIFO nobody reads is
// refused at once rather than waited for. A symbolic link to a regular file is written through,
// the link kept.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    // A write that was not committed is abandoned: its temporary file goes.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open();
    bool write(const QByteArray &bytes);
    // Every byte written is on the disk, the old file still in place. Lets several files be
    // made ready before any of them replaces its old one.
    bool finish();
    // finish(), then the new file takes the old one's place.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();

    QString path() const { return m_path; }
    // The system's reason for the first failure ("No space left on device", ...).
    QString errorString() const { return m_error; }

    // The whole round for one file. Returns false with the system's reason in `reason`.
    static bool writeWhole(const QString &path, const QByteArray &bytes, QString &reason);

private:
    bool fail(const QString &reason);
    bool failWithErrno(int error);
    void closeDirect();

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
    bool m_finished = false;
    int m_direct = -1; // the open device or FIFO written into as it is
};
