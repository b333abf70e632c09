// SPDX-License-Identifier: MIT
// GTFS feeds: the bytes as a zip, every table in it read through the CSV reader. Any bytes give
// a clean error or tables that hold together, never a crash, a hang or a huge allocation.
#include "CsvReader.h"
#include "Diagnostic.h"
#include "gtfs/GtfsSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_gtfs: %s\n", what);
    std::abort();
}

// The records read, or -1 for an error.
int readRecords(CsvReader &table, qsizetype size)
{
    int count = 0;
    try {
        int lastLine = 0;
        while (table.next()) {
            if (table.line() <= lastLine)
                fault("records do not move forward");
            lastLine = table.line();
            for (int c = 0; c < table.header().size(); ++c) {
                if (table.bytes(c).size() > size)
                    fault("a field longer than the file");
                (void)table.value(c);
            }
            ++count;
        }
    } catch (const ToolError &) {
        return -1;
    }
    return count;
}

// Whole, and streamed a few bytes at a time: the same records or the same failure.
int readTable(const QString &name, const QByteArray &bytes)
{
    int whole = -1;
    try {
        CsvReader table(name, bytes, CsvOptions::feedTable());
        whole = readRecords(table, bytes.size());
    } catch (const ToolError &) {
    }
    int streamed = -1;
    try {
        qsizetype at = 0;
        CsvReader table(
            name,
            [&](char *buffer, qsizetype max) {
                const qsizetype n = std::min({qsizetype(3), max, bytes.size() - at});
                std::copy_n(bytes.constData() + at, n, buffer);
                at += n;
                return n;
            },
            CsvOptions::feedTable());
        streamed = readRecords(table, bytes.size());
    } catch (const ToolError &) {
    }
    if (whole != streamed)
        fault("a stream reads otherwise than the whole file");
    return whole;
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
                const int whole = readTable(name, table);
                // Straight from the zip's stream too.
                int streamed = -1;
                try {
                    CsvReader stream = source.table(name);
                    streamed = readRecords(stream, table.size());
                } catch (const ToolError &) {
                }
                if (whole != streamed)
                    fault("the zip's stream reads otherwise than the entry");
            } catch (const ToolError &) {
            }
        }
    } catch (const ToolError &) {
    }
    return 0;
}
