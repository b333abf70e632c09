// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <mutex>

// Turns an announcement into what a speech engine that cannot read kanji is given: readings in
// kana from the MeCab morphological analyser (libmecab with the IPA dictionary, loaded at run
// time, so the program runs without them), numbers spelt out, readings from the ruby notation
// (see RubyText) in place of the words they belong to.
class KanaReading
{
public:
    KanaReading();
    ~KanaReading();
    KanaReading(const KanaReading &) = delete;
    KanaReading &operator=(const KanaReading &) = delete;

    // Loads libmecab and the dictionary: tens of milliseconds, from any thread. False, with the
    // reason, when either is missing; the text is then given as written.
    bool open(QString *reason = nullptr);
    bool isOpen() const;

    // The text for the engine: never the notation, kanji only where the analyser knows no
    // reading or is missing. Safe from any thread.
    QString speakable(QStringView annotated) const;

    // The folders searched for the dictionary, in order.
    static QStringList dictionaryFolders();
    // A whole number as it is said, the euphony of a following 丁目 included ("1" + 丁目: いっ).
    // Empty for numbers too long to be read as one (they are read digit by digit).
    static QString numberInKana(QStringView digits, QStringView following = {});
    // Full-width digits and letters as their ASCII forms, half-width katakana full width.
    static QString foldWidth(QStringView text);

private:
    QString analyse(const QString &text) const;

    struct Library;
    std::unique_ptr<Library> m_lib;
    mutable std::mutex m_mutex; // the tagger is not to be used by two threads at once
};
