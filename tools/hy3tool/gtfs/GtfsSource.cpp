// SPDX-License-Identifier: MIT
#include "gtfs/GtfsSource.h"

#include "Diagnostic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unzip.h>

namespace Gtfs {

namespace {

// A name that would land outside the folder it is unpacked into.
bool isHostileName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(u'/') || name.startsWith(u'\\') || drive.match(name).hasMatch())
        return true;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

QString sizeLimitText()
{
    return QStringLiteral("大きすぎます（%1 MiB まで）").arg(FeedSource::MaxFileBytes >> 20);
}

} // namespace

struct FeedSource::Zip
{
    unzFile handle = nullptr;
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
        if (m_zip->entries.contains(entryName))
            fail(path, 0, {}, QStringLiteral("ZIP に「%1」が2つあります").arg(entryName));
        m_zip->entries.insert(entryName, pos);
        rc = unzGoToNextFile(m_zip->handle);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        fail(path, 0, {}, QStringLiteral("ZIP の目次が壊れています"));
}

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
    m_read.insert(name);
    return m_zip ? readFromZip(name) : readFromFolder(name);
}

QByteArray FeedSource::readFromFolder(const QString &name) const
{
    const QString path = QDir(m_path).filePath(name);
    const QFileInfo info(path);
    if (!info.exists())
        fail(name, 0, {}, QStringLiteral("ファイルがありません"));
    // A pipe or a device could block or never end.
    if (!info.isFile())
        fail(name, 0, {}, QStringLiteral("普通のファイルではありません"));
    if (info.size() > MaxFileBytes)
        fail(name, 0, {}, sizeLimitText());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(name, 0, {}, QStringLiteral("開けません（%1）").arg(file.errorString()));
    // The file may grow between the look and the read.
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes)
        fail(name, 0, {}, sizeLimitText());
    return bytes;
}

QByteArray FeedSource::readFromZip(const QString &name) const
{
    const auto found = m_zip->entries.constFind(name);
    if (found == m_zip->entries.constEnd()) {
        // Zips made of a folder hold the tables one level down; GTFS wants them at the top.
        QString hint;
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
    unz64_file_pos pos = *found;
    unz_file_info64 info{};
    if (unzGoToFilePos64(m_zip->handle, &pos) != UNZ_OK ||
        unzGetCurrentFileInfo64(m_zip->handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        fail(name, 0, {}, QStringLiteral("ZIP の項目が読めません"));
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
    // The declared size first, the count while inflating second: the header may lie.
    if (info.uncompressed_size > ZPOS64_T(MaxFileBytes))
        fail(name, 0, {}, sizeLimitText());
    if (unzOpenCurrentFile(m_zip->handle) != UNZ_OK)
        fail(name, 0, {},
             QStringLiteral("ZIP の項目を開けません（壊れているか未対応の圧縮方式です）"));

    const qint64 declared = qint64(info.uncompressed_size);
    QByteArray bytes;
    bytes.reserve(declared);
    char chunk[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(m_zip->handle, chunk, sizeof chunk)) > 0) {
        if (bytes.size() + got > declared) {
            unzCloseCurrentFile(m_zip->handle);
            fail(name, 0, {}, QStringLiteral("ZIP の項目が宣言された大きさより長く展開されます"));
        }
        bytes.append(chunk, got);
    }
    const int closed = unzCloseCurrentFile(m_zip->handle);
    if (got < 0 || bytes.size() != declared)
        fail(name, 0, {}, QStringLiteral("ZIP の項目が途中で切れているか壊れています"));
    if (closed == UNZ_CRCERROR)
        fail(name, 0, {}, QStringLiteral("ZIP の項目の CRC が合いません（壊れています）"));
    return bytes;
}

} // namespace Gtfs
