// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// Readings written into an announcement the way Japanese e-texts give them: `本町《ほんまち》`
// (the reading belongs to the run of kanji right before 《) or `｜本町《ほんまち》` (｜ marks where
// the word starts, for words that are not kanji alone). The notation is never spoken as text.
namespace RubyText {

// A stretch of the text: plain text (reading empty) or a word with its reading.
struct Piece
{
    QString base;
    QString reading;
};

// A slip in the notation; column counts characters of the text from 1.
struct Problem
{
    int column = 0;
    QString message;
};

struct Parsed
{
    std::vector<Piece> pieces;
    std::vector<Problem> problems;
};

// Never fails: a broken notation is reported and its marks are dropped, the words kept.
Parsed parse(QStringView text);
// The words without the notation, as written.
QString plain(QStringView text);
// The text with each marked word replaced by its reading.
QString withReadings(QStringView text);

// Hiragana, katakana, the long-vowel mark and ・ only.
bool isKana(QStringView text);
// Kanji and the marks that stand for them (々 〆 〇 ヶ).
bool isKanji(char32_t c);
bool containsKanji(QStringView text);

} // namespace RubyText
