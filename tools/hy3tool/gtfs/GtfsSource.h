// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace Gtfs {

// The files of a feed, from a zip or an unpacked folder. Only the root of a zip counts, as in
// GTFS. Opening a zip refuses it whole when any entry name climbs out ("..") or is absolute.
class FeedSource
{
public:
    // Far above any real table of one operator, far below harm.
    static constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int MaxZipEntries = 10000;

    // Throws ToolError: missing path, unreadable or cut zip, hostile entry names.
    explicit FeedSource(const QString &path);
    ~FeedSource();
    FeedSource(const FeedSource &) = delete;
    FeedSource &operator=(const FeedSource &) = delete;

    bool has(const QString &name) const;
    // The tables at the top of the feed, and those never read so far.
    QStringList names() const;
    QStringList unread() const;
    // The whole file; throws RkError when missing, too large, cut or corrupt.
    QByteArray read(const QString &name) const;

private:
    struct Zip;
    QByteArray readFromFolder(const QString &name) const;
    QByteArray readFromZip(const QString &name) const;

    QString m_path;
    mutable QSet<QString> m_read;
    std::unique_ptr<Zip> m_zip; // null for a folder
};

} // namespace Gtfs
