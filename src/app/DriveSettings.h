// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The choices of the route picker, automatic running and the sound volume. Like the display's
// own settings they live in a small file beside the settings file (<base>.drive.ini), so the
// .in4 keeps its bytes.
struct DriveSettings
{
    bool lastRouteAtStart = false;
    // The route, start section and stop shown at the last quit; empty route: none yet.
    QString lastRoute;
    int lastSection = 1;
    int lastStop = 1;
    QStringList recentRoutes; // newest first
    int speed = 60;           // automatic running: 1, 10 or 60 times real time
    int volume = 100;         // chimes and stepping sounds, percent

    static constexpr int recentCount = 5;

    friend bool operator==(const DriveSettings &, const DriveSettings &) = default;

    // <folder>/<base>.in4 gives <folder>/<base>.drive.ini.
    static QString pathBeside(const QString &settingsPath);
    // What cannot be read takes its default, field by field; reading never fails.
    static DriveSettings load(const QString &path);
    // Empty on success, else the message.
    static QString save(const QString &path, const DriveSettings &settings);

    // Puts a route on top of the recent ones.
    void remember(const QString &route);
};
