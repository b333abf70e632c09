// SPDX-License-Identifier: MIT
// GTFS feeds: the bytes as a zip, every table in it read through the CSV reader. Any bytes give
// a clean error or tables that hold together, never a crash, a hang or a huge allocation.
#include "CsvReader.h"
#include "Diagnostic.h"
#include "gtfs/GtfsSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_gtfs: %s\n", what);
    std::abort();
}

void readTable(const QString &name, const QByteArray &bytes)
{
    try {
        CsvReader table(name, bytes, CsvOptions::feedTable());
        int lastLine = 0;
        while (table.next()) {
            if (table.line() <= lastLine)
                fault("records do not move forward");
            lastLine = table.line();
            for (int c = 0; c < table.header().size(); ++c) {
                if (table.bytes(c).size() > bytes.size())
                    fault("a field longer than the file");
                (void)table.value(c);
            }
        }
    } catch (const ToolError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same bytes as one table, then as a zip of tables.
    readTable(QStringLiteral("t.txt"), bytes);
    const QString path = dir.filePath(QStringLiteral("feed.zip"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            fault("cannot write the scratch zip");
    }
    try {
        const Gtfs::FeedSource source(path);
        for (const QString &name : source.names()) {
            try {
                const QByteArray table = source.read(name);
                if (table.size() > Gtfs::FeedSource::MaxFileBytes)
                    fault("an entry past the size limit");
                readTable(name, table);
            } catch (const ToolError &) {
            }
        }
    } catch (const ToolError &) {
    }
    return 0;
}
