// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The display window's own settings: its scale, whether it stays on top and the fare monitor's
// theme. They live in a small file of their own beside the settings file (<base>.display.ini),
// so the .in4 keeps exactly the records its reader expects.
struct DisplaySettings
{
    enum class Scale
    {
        One = 1,
        Two,
        Three,
        Four,
        Fit // the largest factor that fits the screen
    };

    // The fare monitor's colours (rklcd); the LED panels have none to choose.
    enum class Theme
    {
        WhiteOnBlack,
        BlackOnWhite
    };

    Scale scale = Scale::One;
    bool alwaysOnTop = false;
    Theme theme = Theme::WhiteOnBlack;
    // Where 画像を保存... saved last; empty until then (the user's pictures folder is proposed).
    QString pictureFolder = {};

    friend bool operator==(const DisplaySettings &, const DisplaySettings &) = default;

    // <folder>/<base>.in4 gives <folder>/<base>.display.ini.
    static QString pathBeside(const QString &settingsPath);

    // What cannot be read (no file, a cut, huge or foreign one, a value we do not know) takes its
    // default, field by field; reading never fails.
    static DisplaySettings load(const QString &path);
    // Written beside the old file and renamed over it. Empty on success, else the message.
    static QString save(const QString &path, const DisplaySettings &settings);

    static QString scaleText(Scale scale); // "1" … "4", "fit"
    static std::optional<Scale> parseScale(QStringView text);
    static QString themeText(Theme theme); // "white-on-black", "black-on-white"
    static std::optional<Theme> parseTheme(QStringView text);

    // The factor of a choice; fit is the factor that fits the screen now, and no choice is
    // drawn larger than that.
    static double factorOf(Scale scale, double fit);
    // The next larger (direction > 0) or smaller choice by factor among those that fit; the
    // same at either end.
    static Scale stepped(Scale scale, int direction, double fit);
    // Whether the choice is drawn at its own factor (a whole one larger than fit is not).
    static bool fits(Scale scale, double fit);
};
