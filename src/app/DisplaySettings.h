#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The display window's own settings: its scale and whether it stays on top. They live in a small
// file of their own beside the settings file (<base>.display.ini), so the .in4 keeps exactly the
// records its reader expects.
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

    Scale scale = Scale::One;
    bool alwaysOnTop = false;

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

    // The factor of a choice; fit is the factor that fits the screen now.
    static double factorOf(Scale scale, double fit);
    // The next larger (direction > 0) or smaller choice by factor; the same at either end.
    static Scale stepped(Scale scale, int direction, double fit);
};
