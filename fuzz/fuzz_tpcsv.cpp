// SPDX-License-Identifier: MIT
// Announcement files: any bytes give a result, never a crash, and the result holds together.
#include "core/TapeFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_tpcsv: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TapeParse parse = TapeFile::parse(bytes);
    if (!parse.ok() && !parse.lines.empty())
        fault("lines kept after an error");
    if (int64_t(parse.lines.size()) > parse.lineCount)
        fault("more records than lines");
    if (parse.lineCount > int64_t(size) + 1)
        fault("more lines than bytes");
    if (parse.warnings.size() > 101)
        fault("warnings not capped");
    return 0;
}
