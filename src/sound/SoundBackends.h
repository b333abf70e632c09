// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class IClock;
class IMediaDevice;
class ISpeechEngine;
class QLibrary;
class ReadingSpeech;
struct SoundModuleEntry;

// The media device and the speech engine of the program, from the sound module loaded on first
// use: at the first sound or announcement, or in idle time once a window of the program has
// been shown, whichever comes first. Until then the two stand in for the module's: closing and
// stopping do nothing, the tape may be offered. A module that is missing or broken leaves every
// sound silent and the speech engine unavailable, as when the back ends themselves are missing.
class SoundBackends : public QObject
{
public:
    // modulePath: the module's file; empty: where the program keeps it (defaultModulePath()).
    explicit SoundBackends(IClock &clock, QString modulePath = {});
    ~SoundBackends() override;

    IMediaDevice &media();
    ISpeechEngine &speech();
    // Handed to the module's speech engine: its settings dialog offers the readings' choice.
    void setReadings(ReadingSpeech *readings);

    // Loads the module now, once; true when it gave its back ends.
    bool load();
    bool loaded() const { return m_state == State::Loaded; }
    // Why the module gave nothing; empty while it has not been tried, or once it loaded.
    QString problem() const { return m_problem; }
    // Loads the module in idle time after a window of the program has first been exposed.
    void loadOnceShown();
    // True once the module's speech engine has been given up with its thread stuck in the server.
    bool speechAbandoned() const;

    // Where the module is looked for: beside the executable, then where the install rules put it
    // relative to the executable's folder.
    static QStringList modulePlaces(const QString &exeDir);
    // The first of those places that holds the module, else the first place.
    static QString defaultModulePath();
    // The module's file name on this system.
    static QString moduleFileName();

private:
    class Media;
    class Speech;
    enum class State
    {
        NotTried,
        Loaded,
        Failed
    };

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool fail(const QString &problem);
    bool modulePresent() const;

    IClock &m_clock;
    QString m_path;
    State m_state = State::NotTried;
    QString m_problem;
    std::unique_ptr<QLibrary> m_library; // never unloaded once it gave its back ends
    const SoundModuleEntry *m_entry = nullptr;
    ReadingSpeech *m_readings = nullptr;
    bool m_watching = false;
    std::unique_ptr<Media> m_media;
    std::unique_ptr<Speech> m_speech;
};
