// SPDX-License-Identifier: MIT
#include "core/RubyText.h"

#include <QChar>
#include <QList>

namespace RubyText {

namespace {

// Splits announcement text into plain stretches and words with readings, collecting slips in the
// notation on the way. parse moves through the text once and holds plain characters in a buffer
// until a valid reading shows which of them form the word; plain and withReadings then join the
// resulting pieces, choosing the word or its reading.
constexpr char32_t wordStart = U'｜';
constexpr char32_t open = U'《';
constexpr char32_t close = U'》';
// A hostile line may hold a million slips; the first ones are enough to mend it.
constexpr size_t maxProblems = 20;

QString fromCodes(const std::u32string &codes, size_t from, size_t to)
{
    return QString::fromUcs4(codes.data() + from, qsizetype(to - from));
}

// Kana, the long-vowel and iteration marks, and ・ between words of a long name.
bool isKanaCode(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x309D && c <= 0x309E) ||
           (c >= 0x30A1 && c <= 0x30FE);
}

} // namespace

bool isKanji(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han || c == U'々' || c == U'〆' || c == U'〇' ||
           c == U'ヶ';
}

bool containsKanji(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (isKanji(c))
            return true;
    return false;
}

bool isKana(QStringView text)
{
    const QList<uint> codes = text.toUcs4();
    // An empty reading must not pass as kana, or parse would accept 《》 as a valid pair.
    if (codes.isEmpty())
        return false;
    for (const uint c : codes)
        if (!isKanaCode(c))
            return false;
    return true;
}

Parsed parse(QStringView text)
{
    const QList<uint> list = text.toUcs4();
    // Working in whole code points makes a kanji stored as a surrogate pair count as one
    // character, both for columns and for the kanji run.
    const std::u32string codes(list.begin(), list.end());
    Parsed out;
    std::u32string pending; // plain text not yet handed out
    // Where ｜ stood in `pending`, and its column; npos when there is none.
    size_t mark = std::u32string::npos;
    int markColumn = 0;

    auto problem = [&](size_t index, const QString &message) {
        if (out.problems.size() < maxProblems)
            out.problems.push_back(Problem{int(index) + 1, message});
    };
    // Hands out the first upTo characters as plain text and removes them, so what remains starts
    // at index 0.
    auto flush = [&](size_t upTo) {
        if (upTo > 0)
            out.pieces.push_back(Piece{fromCodes(pending, 0, upTo), {}});
        pending.erase(0, upTo);
    };

    for (size_t i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (c == wordStart) {
            if (mark != std::u32string::npos)
                problem(size_t(markColumn - 1), QStringLiteral("｜ の後に《読み》がありません"));
            // An index into pending, not into codes: the two drift apart because notation marks
            // are not copied.
            mark = pending.size();
            markColumn = int(i) + 1;
            continue;
        }
        if (c == close) {
            problem(i, QStringLiteral("《 のない 》があります"));
            pending.push_back(c);
            continue;
        }
        if (c != open) {
            pending.push_back(c);
            continue;
        }
        size_t end = i + 1;
        // Stopping at another 《 as well limits an unclosed one to its own report; the next 《 is
        // then examined afresh.
        while (end < codes.size() && codes[end] != close && codes[end] != open)
            ++end;
        if (end >= codes.size() || codes[end] != close) {
            problem(i, QStringLiteral("《 が閉じていません"));
            continue; // the mark goes, the words stay
        }
        const QString reading = fromCodes(codes, i + 1, end);
        // After ｜ at least one character must have followed; without it the character right before
        // 《 must be kanji.
        const bool haveBase = mark != std::u32string::npos
                                  ? mark < pending.size()
                                  : !pending.empty() && isKanji(pending.back());
        if (reading.isEmpty())
            problem(i, QStringLiteral("読みが空です"));
        else if (!isKana(reading))
            problem(i, QStringLiteral("読みがかなではありません"));
        else if (!haveBase)
            problem(i, mark == std::u32string::npos
                           ? QStringLiteral(
                                 "《 の前に漢字がありません（｜ で語の始まりを示してください）")
                           : QStringLiteral("｜ と 《 の間に語がありません"));
        // When the reading or the word is unusable, the reading is dropped and the word stays in
        // pending as plain text.
        if (haveBase && isKana(reading)) {
            // Only here is the run looked for: `pending` is emptied after, so each character
            // is passed over once however hostile the text.
            size_t baseStart = mark;
            if (baseStart == std::u32string::npos) {
                baseStart = pending.size();
                // For これは本町《ほんまち》 pending holds 5 characters and the walk back stops at 3, so これは
                // goes out as plain text and 本町 gets the reading.
                while (baseStart > 0 && isKanji(pending[baseStart - 1]))
                    --baseStart;
            }
            flush(baseStart);
            out.pieces.push_back(Piece{fromCodes(pending, 0, pending.size()), reading});
            pending.clear();
        }
        mark = std::u32string::npos;
        // Leaves i on 》, which the loop's increment then passes, so it is not reported as a stray
        // mark.
        i = end;
    }
    if (mark != std::u32string::npos)
        problem(size_t(markColumn - 1), QStringLiteral("｜ の後に《読み》がありません"));
    flush(pending.size());
    return out;
}

QString plain(QStringView text)
{
    QString out;
    for (const Piece &p : parse(text).pieces)
        out += p.base;
    return out;
}

QString withReadings(QStringView text)
{
    QString out;
    for (const Piece &p : parse(text).pieces)
        out += p.reading.isEmpty() ? p.base : p.reading;
    return out;
}

} // namespace RubyText
