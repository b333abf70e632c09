// SPDX-License-Identifier: MIT
// `hy3tool import`'s CSV: any bytes give rows the display can use or a clean error naming a
// line, never a crash; messages stay short whatever a field holds.
#include "CsvReader.h"
#include "Diagnostic.h"
#include "FareCsv.h"
#include "SourceText.h"
#include "core/DataIo.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_farecsv: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const SourceText source = SourceText::decode(bytes, QStringLiteral("f.csv"));
        const std::vector<FareRow> rows = FareCsv::parse(source.text, QStringLiteral("f.csv"));
        if (rows.size() > size_t(DataIo::MaxRows))
            fault("more rows than a route holds");
        // What was read writes back and reads again as the same rows.
        const std::vector<FareRow> again =
            FareCsv::parse(FareCsv::write(rows), QStringLiteral("again.csv"));
        if (again.size() != rows.size())
            fault("rows lost on the way back");
        for (size_t i = 0; i < rows.size(); ++i) {
            if (again[i].Chimei != rows[i].Chimei || again[i].SeiriNum != rows[i].SeiriNum ||
                again[i].Fare != rows[i].Fare)
                fault("a row changed on the way back");
        }
    } catch (const ToolError &e) {
        if (e.diagnostic.message.size() > 2000)
            fault("a message that echoes a whole field");
    }
    return 0;
}
