// SPDX-License-Identifier: MIT
#include "core/RubyText.h"
#include "core/KanaReading.h"

#include <gtest/gtest.h>

namespace {

// One line of text with the two forms made from it: plain drops the readings and keeps the words,
// withReadings puts each reading in place of its word.
struct RubyCase
{
    const char *text;
    const char *plain;
    const char *withReadings;
    const char *problem; // the first problem's message, "" for none
    // Counted from 1, at the mark the message is about: in 本町《ほんまち the unclosed 《 is the third
    // character. It is 0 and not compared when there is no problem.
    int column;
};

TEST(RubyText, ReadsTheNotationAndReportsItsSlips)
{
    const RubyCase cases[] = {
        {"次は、本町《ほんまち》です。", "次は、本町です。", "次は、ほんまちです。", "", 0},
        // The kanji run before 《 only: kana before it stays.
        {"つぎは本町《ほんまち》", "つぎは本町", "つぎはほんまち", "", 0},
        {"次は、｜桜ヶ丘１丁目《さくらがおかいっちょうめ》です", "次は、桜ヶ丘１丁目です",
         "次は、さくらがおかいっちょうめです", "", 0},
        {"｜ルミ台《ルミだい》", "ルミ台", "ルミだい", "", 0},
        {"港《みなと》、東港《ひがしこう》", "港、東港", "みなと、ひがしこう", "", 0},
        {"｜ルミ台・北口《るみだい・きたぐち》", "ルミ台・北口", "るみだい・きたぐち", "", 0},
        {"𠮷野《よしの》", "𠮷野", "よしの", "", 0},
        {"本町《ほんまち", "本町ほんまち", "本町ほんまち", "《 が閉じていません", 3},
        {"本町《》です", "本町です", "本町です", "読みが空です", 3},
        {"本町《honmachi》", "本町", "本町", "読みがかなではありません", 3},
        {"ひかり《ヒカリ》", "ひかり", "ひかり",
         "《 の前に漢字がありません（｜ で語の始まりを示してください）", 4},
        {"｜《よみ》", "", "", "｜ と 《 の間に語がありません", 2},
        {"本町》です", "本町》です", "本町》です", "《 のない 》があります", 3},
        {"｜本町です", "本町です", "本町です", "｜ の後に《読み》がありません", 1},
        // The second reading has no kanji before it once the first mark is gone.
        {"本町《ほん《まち》", "本町ほん", "本町ほん", "《 が閉じていません", 3},
        {"", "", "", "", 0},
    };
    for (const RubyCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const RubyText::Parsed parsed = RubyText::parse(text);
        // Both forms are checked for faulty lines too, since a slip must still leave text that can
        // be shown and spoken. A reading that is not kana, for example, is dropped and its word
        // kept.
        EXPECT_EQ(RubyText::plain(text), QString::fromUtf8(c.plain)) << c.text;
        EXPECT_EQ(RubyText::withReadings(text), QString::fromUtf8(c.withReadings)) << c.text;
        if (*c.problem == 0) {
            EXPECT_TRUE(parsed.problems.empty()) << c.text;
            continue;
        }
        // Ends the test here, since problems[0] below must not be read from an empty list.
        ASSERT_FALSE(parsed.problems.empty()) << c.text;
        EXPECT_EQ(parsed.problems[0].message, QString::fromUtf8(c.problem)) << c.text;
        EXPECT_EQ(parsed.problems[0].column, c.column) << c.text;
    }
}

// A hostile line: every character is passed over a bounded number of times and the slips
// kept are few.
TEST(RubyText, AHostileLineIsReadInOnePass)
{
    // The reading x is not kana, so each of the 200000 repeats is a slip of its own.
    const QString line = QStringLiteral("漢《x》").repeated(200000);
    const RubyText::Parsed parsed = RubyText::parse(line);
    // Reporting stops at 20, but the parsing goes on: the plain text below is still complete to
    // the last repeat.
    EXPECT_EQ(parsed.problems.size(), 20u);
    EXPECT_EQ(RubyText::plain(line), QStringLiteral("漢").repeated(200000));
}

TEST(KanaReading, NumbersAreSaidAsNumbers)
{
    const struct
    {
        const char *digits;
        // The word after the number can change its ending: before 丁目, 1, 8 and 10 become いっ, はっ
        // and じゅっ, while 6 stays ろく. 番 changes nothing.
        const char *following;
        // Holds the number alone, without the following word. A leading zero makes the digits read
        // one by one, "03" giving ゼロさん, and the nine-digit number gives an empty text.
        const char *kana;
    } cases[] = {
        {"1", "", "いち"},          {"10", "", "じゅう"},
        {"11", "番", "じゅういち"}, {"24", "", "にじゅうよん"},
        {"300", "", "さんびゃく"},  {"680", "", "ろっぴゃくはちじゅう"},
        {"8000", "", "はっせん"},   {"12345", "", "いちまんにせんさんびゃくよんじゅうご"},
        {"1", "丁目", "いっ"},      {"8", "丁目", "はっ"},
        {"10", "丁目", "じゅっ"},   {"6", "丁目", "ろく"},
        {"0", "", "ゼロ"},          {"03", "", "ゼロさん"},
        {"123456789", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            KanaReading::numberInKana(QString::fromUtf8(c.digits), QString::fromUtf8(c.following)),
            QString::fromUtf8(c.kana))
            << c.digits;
}

// Without the analyser the text goes as written, but never with the notation, and numbers and
// full-width forms are still made sayable.
TEST(KanaReading, WithoutTheAnalyserReadingsInTheTextStillCount)
{
    // open is not called, so this reader works without a dictionary on every machine.
    KanaReading reading;
    // The reading replaces 本町 and the full-width １ becomes いっ because of the 丁目 after it; 丁目
    // itself stays kanji, having no reading in the text.
    EXPECT_EQ(reading.speakable(QStringLiteral("次は、本町《ほんまち》１丁目です。ＡＢＣ")),
              QStringLiteral("次は、ほんまちいっ丁目です。ABC"));
    EXPECT_EQ(reading.speakable(QStringLiteral("みどりヶ丘")), QStringLiteral("みどりガ丘"));
    // Half-width ﾋ and its mark ﾟ are two characters and must be joined into the single ピ.
    EXPECT_EQ(reading.speakable(QStringLiteral("ｼｮｯﾋﾟﾝｸﾞ")), QStringLiteral("ショッピング"));
}

bool hasKanji(const QString &s)
{
    return RubyText::containsKanji(s);
}

TEST(KanaReading, TheAnalyserLeavesNoKanjiInTheSampleSentences)
{
    KanaReading reading;
    QString why;
    // The expected sentences need the dictionary, so a machine without it skips the test and shows
    // the reason.
    if (!reading.open(&why))
        GTEST_SKIP() << why.toStdString();
    const struct
    {
        const char *text;
        // The analyser's words come out in katakana as pronounced, so the particle は is ワ.
        // Readings given in the text and numbers keep their hiragana, as in ほんまち and じゅう.
        const char *spoken;
    } cases[] = {
        {"次は、市役所前です。", "ツギワ、シヤクショマエデス。"},
        {"次は、第10団地です。", "ツギワ、ダイじゅうダンチデス。"},
        {"次は、本町《ほんまち》です。", "ツギワ、ほんまちデス。"},
        {"The next stop is Chuo Byoin.", "The next stop is Chuo Byoin."},
        {"次は、「ひかりの森」入口です。", "ツギワ、「ヒカリノモリ」イリグチデス。"},
    };
    for (const auto &c : cases) {
        const QString spoken = reading.speakable(QString::fromUtf8(c.text));
        EXPECT_EQ(spoken, QString::fromUtf8(c.spoken)) << c.text;
        // Still tells something when the comparison above fails, as it shows whether kanji were
        // left or only the reading differs.
        EXPECT_FALSE(hasKanji(spoken)) << c.text;
    }
}

TEST(KanaReading, AMissingDictionaryIsReportedNotFatal)
{
    // Only the folders are looked at; a machine with the dictionary installed still has it.
    KanaReading reading;
    QString why;
    // Either outcome passes; what must hold is that the result, isOpen and the reason agree.
    if (reading.open(&why)) {
        EXPECT_TRUE(reading.isOpen());
        EXPECT_TRUE(why.isEmpty());
    } else {
        EXPECT_FALSE(reading.isOpen());
        EXPECT_FALSE(why.isEmpty());
    }
}

} // namespace
