// SPDX-License-Identifier: MIT
#include "TapeCheck.h"

#include "Hy3Check.h"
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

// Byte offset where line `line` (from 1) begins; lines end in CR LF, a lone CR or a lone LF,
// as the tape counts them.
qsizetype startOfLine(QByteArrayView b, int line)
{
    qsizetype i = 0;
    for (int l = 1; l < line && i < b.size(); ++l) {
        while (i < b.size() && b[i] != '\r' && b[i] != '\n')
            ++i;
        if (i < b.size() && b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
            i += 2;
        else if (i < b.size())
            ++i;
    }
    return i;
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
    // The tape stops at its first error; the check reads on from the next line, so one run
    // names every problem.
    int lineBase = 0;
    QByteArrayView rest = bytes;
    while (true) {
        const TapeParse parse = TapeFile::parse(rest);
        auto add = [&](const TapeProblem &p) {
            problems.push_back(Diagnostic{fileName, p.line > 0 ? p.line + lineBase : 0, 0, -1,
                                          p.field, p.message});
        };
        for (const TapeProblem &w : parse.warnings)
            add(w);
        if (!parse.error)
            break;
        add(*parse.error);
        if (parse.error->line <= 0)
            break;
        const qsizetype next = startOfLine(rest, parse.error->line + 1);
        if (next >= rest.size())
            break;
        rest = rest.sliced(next);
        lineBase += parse.error->line;
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Diagnostic &a, const Diagnostic &b) { return a.line < b.line; });
    if (problems.size() > Hy3Check::MaxProblems) {
        const qint64 omitted = qint64(problems.size() - Hy3Check::MaxProblems);
        problems.resize(Hy3Check::MaxProblems);
        problems.push_back(Hy3Check::omittedNote(fileName, omitted));
    }
    return problems;
}
