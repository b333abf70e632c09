// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// What 音声の調節 chooses, kept between runs in a small file of its own beside the settings file
// (<base>.voice.ini), so the .in4 keeps exactly the records its reader expects. A value that
// was never chosen is empty: the engine keeps its own.
struct VoiceChoices
{
    // Whether announcements reach the engine in kana made by the analyser.
    enum class Readings
    {
        Auto,   // for engines that cannot read kanji
        Always, // for every engine
        Never   // the text as written (without the reading notation)
    };

    QString engine;
    QString voice;
    std::optional<double> rate;   // -1 … 1
    std::optional<double> pitch;  // -1 … 1
    std::optional<double> volume; // 0 … 1
    Readings readings = Readings::Auto;

    friend bool operator==(const VoiceChoices &, const VoiceChoices &) = default;

    // <folder>/<base>.in4 gives <folder>/<base>.voice.ini.
    static QString pathBeside(const QString &settingsPath);
    // What cannot be read takes its default, field by field; reading never fails.
    static VoiceChoices load(const QString &path);
    // Written beside the old file and renamed over it. Empty on success, else the message.
    static QString save(const QString &path, const VoiceChoices &choices);

    static QString readingsText(Readings readings); // "auto", "always", "never"
    static std::optional<Readings> parseReadings(const QString &text);
};
