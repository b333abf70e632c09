// SPDX-License-Identifier: MIT
#include "gtfs/GtfsSource.h"

#include "Diagnostic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <unzip.h>

namespace Gtfs {

namespace {

// A name that would land outside the folder it is unpacked into.
bool isHostileName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(u'/') || name.startsWith(u'\\') || drive.match(name).hasMatch())
        return true;
    // Split at both separators, since a backslash is a folder mark on Windows; only a part that is
    // exactly .. counts, so a..b.txt passes.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

QString sizeLimitText()
{
    return QStringLiteral("大きすぎます（%1 MiB まで）").arg(FeedSource::MaxFileBytes >> 20);
}

} // namespace

// The open archive and an index of its entries, filled once by the constructor of FeedSource.
// Closing sits in the destructor, so a fail halfway through that constructor still closes the
// handle: m_zip is a finished member by then.
struct FeedSource::Zip
{
    unzFile handle = nullptr;
    // Keyed by the full path in the zip; the position lets openInZip go straight to the entry with
    // another handle.
    QHash<QString, unz64_file_pos> entries;
    ~Zip()
    {
        if (handle)
            unzClose(handle);
    }
};

FeedSource::FeedSource(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(path, 0, {}, QStringLiteral("見つかりません"));
    // m_zip stays null, which the other methods take as the sign of a folder.
    if (info.isDir())
        return;
    if (!info.isFile())
        fail(path, 0, {}, QStringLiteral("ZIP ファイルでもフォルダーでもありません"));

    m_zip = std::make_unique<Zip>();
    m_zip->handle = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip->handle)
        fail(path, 0, {}, QStringLiteral("ZIP として読めません（途中で切れているか壊れています）"));

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_zip->handle, &global) != UNZ_OK)
        fail(path, 0, {}, QStringLiteral("ZIP の目次が読めません"));
    if (global.number_entry > MaxZipEntries)
        fail(path, 0, {}, QStringLiteral("ZIP の項目が多すぎます（%1 個まで）").arg(MaxZipEntries));

    int rc = unzGoToFirstFile(m_zip->handle);
    while (rc == UNZ_OK) {
        unz_file_info64 entry{};
        char name[1024];
        if (unzGetCurrentFileInfo64(m_zip->handle, &entry, name, sizeof name, nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            fail(path, 0, {}, QStringLiteral("ZIP の目次が壊れています"));
        // minizip cuts a name that does not fit the buffer, so a longer one is refused here; this
        // also keeps the view below inside name.
        if (entry.size_filename >= sizeof name)
            fail(path, 0, {}, QStringLiteral("ZIP の項目名が長すぎます"));
        // Bit 11 says UTF-8; other names are taken as they are, they only have to match ours.
        const QByteArrayView raw(name, qsizetype(entry.size_filename));
        const QString entryName =
            (entry.flag & (1u << 11)) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        if (isHostileName(entryName))
            fail(path, 0, {},
                 QStringLiteral("ZIP の項目「%1」は展開先の外を指すので読みません").arg(entryName));
        unz64_file_pos pos{};
        unzGetFilePos64(m_zip->handle, &pos);
        // The index holds one position per name, so a second entry would silently replace the
        // first.
        if (m_zip->entries.contains(entryName))
            fail(path, 0, {}, QStringLiteral("ZIP に「%1」が2つあります").arg(entryName));
        m_zip->entries.insert(entryName, pos);
        rc = unzGoToNextFile(m_zip->handle);
    }
    // The loop stops at any code but UNZ_OK; only this one means that the whole directory was
    // walked.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        fail(path, 0, {}, QStringLiteral("ZIP の目次が壊れています"));
}

// Defined here because unique_ptr needs the complete Zip to delete it, and the header only
// declares it.
FeedSource::~FeedSource() = default;

bool FeedSource::has(const QString &name) const
{
    if (m_zip)
        return m_zip->entries.contains(name);
    return QFileInfo(QDir(m_path).filePath(name)).exists();
}

QStringList FeedSource::names() const
{
    QStringList all;
    if (m_zip) {
        for (auto it = m_zip->entries.constBegin(); it != m_zip->entries.constEnd(); ++it) {
            if (!it.key().contains(u'/') && !it.key().isEmpty())
                all << it.key();
        }
    } else {
        all = QDir(m_path).entryList(QDir::Files);
    }
    // QHash has no fixed order; sorting gives the same list on each run.
    all.sort();
    return all;
}

QStringList FeedSource::unread() const
{
    QStringList left;
    for (const QString &name : names()) {
        if (!m_read.contains(name))
            left << name;
    }
    return left;
}

QByteArray FeedSource::read(const QString &name) const
{
    const std::unique_ptr<FeedStream> stream = open(name);
    QByteArray bytes;
    char chunk[65536];
    qsizetype got = 0;
    while ((got = stream->read(chunk, sizeof chunk)) > 0) {
        // Tested before the append, so bytes never grows past the limit; exactly MaxFileBytes
        // passes.
        if (bytes.size() + got > MaxFileBytes)
            fail(name, 0, {}, sizeLimitText());
        bytes.append(chunk, got);
    }
    return bytes;
}

std::unique_ptr<FeedStream> FeedSource::open(const QString &name) const
{
    // Noted before opening, so a table whose opening fails still does not show up in unread().
    m_read.insert(name);
    return m_zip ? openInZip(name) : openInFolder(name);
}

CsvReader FeedSource::table(const QString &name) const
{
    return table(name, open(name));
}

CsvReader FeedSource::table(const QString &name, std::unique_ptr<FeedStream> stream)
{
    // A lambda holding a unique_ptr could not be copied; with a shared_ptr it can, and the stream
    // lives as long as a copy of the lambda does.
    std::shared_ptr<FeedStream> input(std::move(stream));
    return CsvReader(
        name, [input](char *buffer, qsizetype max) { return input->read(buffer, max); },
        CsvOptions::feedTable());
}

namespace {

QString feedLimitText()
{
    return QStringLiteral("フィード全体で展開すると大きすぎます（%1 GiB まで）")
        .arg(FeedSource::MaxFeedBytes >> 30);
}

} // namespace

// Reads a plain file and adds what it hands out to the feed's running total. The counter is held
// by shared pointer, so it stays valid even if a stream outlives its FeedSource.
class FeedSource::FolderStream : public FeedStream
{
public:
    FolderStream(const QString &name, const QString &path, std::shared_ptr<qint64> total)
        : m_name(name), m_file(path), m_total(std::move(total))
    {
        if (!m_file.open(QIODevice::ReadOnly))
            fail(name, 0, {}, QStringLiteral("開けません（%1）").arg(m_file.errorString()));
    }
    qsizetype read(char *buffer, qsizetype max) override
    {
        const qint64 got = m_file.read(buffer, max);
        if (got < 0)
            fail(m_name, 0, {}, QStringLiteral("読めません（%1）").arg(m_file.errorString()));
        // The total only grows and covers all streams, so a table read twice counts twice.
        if ((*m_total += got) > MaxFeedBytes)
            fail(m_name, 0, {}, feedLimitText());
        return qsizetype(got);
    }

private:
    QString m_name;
    QFile m_file;
    std::shared_ptr<qint64> m_total;
};

std::unique_ptr<FeedStream> FeedSource::openInFolder(const QString &name) const
{
    const QString path = QDir(m_path).filePath(name);
    const QFileInfo info(path);
    if (!info.exists())
        fail(name, 0, {}, QStringLiteral("ファイルがありません"));
    // A pipe or a device could block or never end.
    if (!info.isFile())
        fail(name, 0, {}, QStringLiteral("普通のファイルではありません"));
    // Refuses early on size alone; the stream still counts, since other tables draw on the same
    // total.
    if (info.size() > MaxFeedBytes)
        fail(name, 0, {}, feedLimitText());
    return std::make_unique<FolderStream>(name, path, m_total);
}

// Each stream has a handle of its own, so tables can be read side by side.
class FeedSource::ZipStream : public FeedStream
{
public:
    ZipStream(const QString &name, unzFile handle, qint64 declared, std::shared_ptr<qint64> total)
        : m_name(name), m_handle(handle), m_declared(declared), m_total(std::move(total))
    {
    }
    // Also runs for a stream dropped halfway: the entry is closed only if read() has not done so,
    // and before the handle it belongs to.
    ~ZipStream() override
    {
        if (m_open)
            unzCloseCurrentFile(m_handle);
        unzClose(m_handle);
    }
    // Damage may show only at the end of the entry, since the length and the CRC can be judged
    // only after the last byte. Data is handed out before that, so a caller must not rely on it
    // until read() has returned 0.
    qsizetype read(char *buffer, qsizetype max) override
    {
        if (!m_open)
            return 0;
        // unzReadCurrentFile takes an unsigned length and returns an int, so one call is capped at
        // 1 GiB.
        const int got =
            unzReadCurrentFile(m_handle, buffer, unsigned(std::min<qsizetype>(max, 1 << 30)));
        if (got > 0) {
            m_inflated += got;
            // The declared size bounds the output: the header may lie, the count does not.
            if (m_inflated > m_declared)
                fail(m_name, 0, {},
                     QStringLiteral("ZIP の項目が宣言された大きさより長く展開されます"));
            if ((*m_total += got) > MaxFeedBytes)
                fail(m_name, 0, {}, feedLimitText());
            return got;
        }
        // Cleared before the checks below, which may throw: the destructor would otherwise close
        // the entry a second time.
        m_open = false;
        const int closed = unzCloseCurrentFile(m_handle);
        // Too short is damage as well: 900 bytes of a declared 1000 end up here.
        if (got < 0 || m_inflated != m_declared)
            fail(m_name, 0, {}, QStringLiteral("ZIP の項目が途中で切れているか壊れています"));
        if (closed == UNZ_CRCERROR)
            fail(m_name, 0, {}, QStringLiteral("ZIP の項目の CRC が合いません（壊れています）"));
        return 0;
    }

private:
    QString m_name;
    unzFile m_handle;
    qint64 m_declared, m_inflated = 0;
    std::shared_ptr<qint64> m_total;
    bool m_open = true;
};

std::unique_ptr<FeedStream> FeedSource::openInZip(const QString &name) const
{
    const auto found = m_zip->entries.constFind(name);
    if (found == m_zip->entries.constEnd()) {
        // Zips made of a folder hold the tables one level down; GTFS wants them at the top.
        QString hint;
        // Looks for the name at the end of a deeper path, such as feed/stops.txt for stops.txt; it
        // only words the message, nothing is read from there.
        for (auto it = m_zip->entries.constBegin(); it != m_zip->entries.constEnd(); ++it) {
            if (it.key().endsWith(u'/' + name)) {
                hint =
                    QStringLiteral("（「%1」はあります。GTFS のファイルは ZIP の最上位に置きます）")
                        .arg(it.key());
                break;
            }
        }
        fail(name, 0, {}, QStringLiteral("ZIP の中にありません") + hint);
    }
    unzFile handle = unzOpen64(QFile::encodeName(m_path).constData());
    if (!handle)
        fail(m_path, 0, {},
             QStringLiteral("ZIP として読めません（途中で切れているか壊れています）"));
    // Closed here until the stream owns it.
    std::unique_ptr<void, int (*)(unzFile)> guard(handle, unzClose);
    unz64_file_pos pos = *found;
    unz_file_info64 info{};
    if (unzGoToFilePos64(handle, &pos) != UNZ_OK ||
        unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        fail(name, 0, {}, QStringLiteral("ZIP の項目が読めません"));
    // Bit 0 of the flags marks an encrypted entry.
    if (info.flag & 1u)
        fail(name, 0, {}, QStringLiteral("暗号化されているので読めません"));
    // minizip inflates deflate and stores; anything else is named, not taken for damage.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        fail(name, 0, {},
             QStringLiteral("未対応の圧縮方式（%1）で圧縮されています（deflate で ZIP にし直して"
                            "ください）")
                 .arg(info.compression_method == 12   ? QStringLiteral("bzip2")
                      : info.compression_method == 14 ? QStringLiteral("LZMA")
                                                      : QString::number(info.compression_method)));
    // The declared sizes first; while inflating, the output is held to them.
    if (info.uncompressed_size > ZPOS64_T(MaxFeedBytes))
        fail(name, 0, {}, feedLimitText());
    // Divided rather than multiplied, because compressed_size times MaxRatio could overflow. 100
    // MiB divided by 200 is 512 KiB, so such an entry is refused when its compressed size is below
    // that. Entries up to MaxFileBytes skip the ratio.
    if (info.uncompressed_size > ZPOS64_T(MaxFileBytes) &&
        info.uncompressed_size / ZPOS64_T(MaxRatio) > info.compressed_size)
        fail(name, 0, {},
             QStringLiteral(
                 "展開すると大きすぎます（%1 MiB を超える項目は圧縮された大きさの %2 倍まで。"
                 "ZIP 爆弾の疑いがあるので読みません）")
                 .arg(MaxFileBytes >> 20)
                 .arg(MaxRatio));
    if (unzOpenCurrentFile(handle) != UNZ_OK)
        fail(name, 0, {},
             QStringLiteral("ZIP の項目を開けません（壊れているか未対応の圧縮方式です）"));
    // The stream owns the handle from here on.
    (void)guard.release();
    // The cast fits, as the size was held to MaxFeedBytes above. ZipStream takes it as the exact
    // length to expect.
    return std::make_unique<ZipStream>(name, handle, qint64(info.uncompressed_size), m_total);
}

} // namespace Gtfs
