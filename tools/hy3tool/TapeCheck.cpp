#include "TapeCheck.h"

#include "SourceText.h"
#include "core/TapeFile.h"

#include <algorithm>

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::vector<Diagnostic> TapeCheck::check(QByteArrayView bytes, const QString &fileName)
{
    std::vector<Diagnostic> problems;
    // UTF-8 Japanese reads as Shift_JIS without a single bad byte, only as the wrong words.
    if (!isAscii(bytes) && SourceText::isValidUtf8(bytes)) {
        problems.push_back(
            Diagnostic{fileName, 0, 0, -1, 0,
                       QStringLiteral("UTF-8 で保存されています（Shift_JIS "
                                      "で保存してください。hy3tool tape で変換できます）")});
    }
    const TapeParse parse = TapeFile::parse(bytes);
    auto add = [&](const TapeProblem &p) {
        problems.push_back(Diagnostic{fileName, p.line, 0, -1, p.field, p.message});
    };
    for (const TapeProblem &w : parse.warnings)
        add(w);
    if (parse.error)
        add(*parse.error);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Diagnostic &a, const Diagnostic &b) { return a.line < b.line; });
    return problems;
}
