// SPDX-License-Identifier: MIT
// Route fare files: the in-memory decoder and the file reading that fills the table must agree,
// and a cut file may only ever be error 62.
#include "core/DataIo.h"
#include "core/RkError.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

const QString &scratchFile()
{
    // Memory-backed when there is one: the file round trip is most of the cost of a run.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_hy3-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_hy3-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("1.hy3"));
    return path;
}

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_hy3: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    int parsedError = 0;
    DataIo::Hy3Route route;
    try {
        route = DataIo::parseHy3(bytes);
        const size_t kept = route.N > 0 ? size_t(std::min<int>(route.N, DataIo::MaxRows)) : 0;
        if (route.rows.size() != kept)
            fault("rows kept differ from the count");
        if (route.N > 0 && size < 2 + size_t(route.N) * size_t(DataIo::RecordFixedBytes))
            fault("records accepted beyond the bytes");
    } catch (const RkError &e) {
        if (e.number() != RkError::InputPastEnd)
            fault("decoder failed with something other than 62");
        parsedError = e.number();
    }

    const QByteArray path = scratchFile().toLocal8Bit();
    std::FILE *f = std::fopen(path.constData(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        fault("cannot write the scratch file");

    DataIo io;
    int16_t count = -1;
    try {
        const auto outcome = io.ReadFareFile(scratchFile(), 0, count);
        if (parsedError)
            fault("file reading accepted what the decoder refused");
        if (outcome == DataIo::ReadOutcome::Ok) {
            for (size_t i = 0; i < route.rows.size(); ++i)
                if (!(io.FareTable(int(i) + 1) == route.rows[i]))
                    fault("table row differs from the decoded record");
            if (route.rows.size() < size_t(DataIo::MaxRows) &&
                !(io.FareTable(int(route.rows.size()) + 1) == FareRow{}))
                fault("row after the route not empty");
        }
    } catch (const RkError &e) {
        // 62 must match the decoder; 6 is only for N = -32768, 9 only past row 301.
        const bool expected =
            e.number() == RkError::InputPastEnd      ? parsedError == RkError::InputPastEnd
            : e.number() == RkError::Overflow        ? route.N == INT16_MIN
            : e.number() == RkError::IndexOutOfRange ? !parsedError && route.N > DataIo::MaxRows
                                                     : false;
        if (!expected)
            fault("file reading failed unlike the decoder");
    }
    return 0;
}
