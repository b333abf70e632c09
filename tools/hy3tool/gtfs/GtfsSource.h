// SPDX-License-Identifier: MIT
#pragma once

#include "CsvReader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace Gtfs {

// The files of a feed, from a zip or an unpacked folder. Only the root of a zip counts, as in
// GTFS. Opening a zip refuses it whole when any entry name climbs out ("..") or is absolute.
// A table read piece by piece, so that no table has to fit in memory whole.
class FeedStream
{
public:
    virtual ~FeedStream() = default;
    // Up to max bytes into buffer; 0 at the end. Throws ToolError for a cut or corrupt entry,
    // or one that inflates beyond what its compressed size can honestly hold.
    virtual qsizetype read(char *buffer, qsizetype max) = 0;
};

class FeedSource
{
public:
    // What a table read whole may hold; streamed tables have no such limit.
    static constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;
    // Zip bombs: an entry larger than MaxFileBytes may inflate to at most MaxRatio times its
    // compressed bytes (tables of real feeds: 10 to 20 times), and a feed to MaxFeedBytes in
    // all, far above the largest operator's tables.
    static constexpr qint64 MaxRatio = 200;
    static constexpr qint64 MaxFeedBytes = 16LL * 1024 * 1024 * 1024;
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
    // The whole file; throws ToolError when missing, larger than MaxFileBytes, cut or corrupt.
    QByteArray read(const QString &name) const;
    // The file as a stream; throws ToolError when missing or not readable (encrypted, an
    // unknown compression, a declared size a zip bomb would have), the stream itself when
    // cut or corrupt.
    std::unique_ptr<FeedStream> open(const QString &name) const;
    // A table of the feed, read record by record from its stream.
    CsvReader table(const QString &name) const;
    static CsvReader table(const QString &name, std::unique_ptr<FeedStream> stream);

private:
    struct Zip;
    class FolderStream;
    class ZipStream;
    std::unique_ptr<FeedStream> openInFolder(const QString &name) const;
    std::unique_ptr<FeedStream> openInZip(const QString &name) const;

    QString m_path;
    mutable QSet<QString> m_read;
    // Bytes handed out by all streams so far, against MaxFeedBytes.
    std::shared_ptr<qint64> m_total = std::make_shared<qint64>(0);
    std::unique_ptr<Zip> m_zip; // null for a folder
};

} // namespace Gtfs
