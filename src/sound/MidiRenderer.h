// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// Turns a Standard MIDI File into a WAV file with FluidSynth and a General MIDI soundfont found
// on the system, so a MIDI sound plays through the same path as a WAV file on every platform
// and media back end. The synthesizer and its soundfont live only while a file is rendered;
// what stays is the WAV, in a temporary folder of the renderer's own that goes with it.
// (Played from memory instead, a rewound pipeline now and then never reached its end.)
class MidiRenderer : public QObject
{
    Q_OBJECT
public:
    explicit MidiRenderer(QObject *parent = nullptr);
    ~MidiRenderer() override;

    // The soundfonts looked for, first found wins: a "soundfonts" folder beside the program
    // (and in the bundle's Resources on macOS), then TimGM6mb and FluidR3_GM where Debian puts
    // them.
    static QStringList soundFontCandidates();
    static QString findSoundFont();
    // False when the program was built without FluidSynth or no soundfont is found; MIDI
    // files then go to the media back end as they are.
    bool available() const { return !m_soundFont.isEmpty(); }
    const QString &soundFont() const { return m_soundFont; }
    void setSoundFont(const QString &path) { m_soundFont = path; }

    // Renders on a worker thread and calls done with the WAV file's path on this object's
    // thread, at once when the file (unchanged since) was rendered before; an empty path when it
    // could not be rendered or written. Nothing is called once `context` is gone.
    void render(const QString &midiPath, QObject *context,
                std::function<void(const QString &wavFile)> done);

    // The rendering itself, on the calling thread. Empty with the reason in error when the
    // file is no MIDI file, too large, or the soundfont does not load.
    static QByteArray renderFile(const QString &midiPath, const QString &soundFont,
                                 QString *error = nullptr);

    static constexpr int sampleRate = 44100;
    // A MIDI file larger than this is refused unread; the sound is cut at maxSeconds.
    static constexpr qint64 maxFileBytes = 1 << 20;
    static constexpr int maxSeconds = 120;
    // How long the notes ring out, fading, after the file's last event.
    static constexpr int releaseMs = 100;
    // Rendered files kept; the one asked for longest ago makes way.
    static constexpr int keptFiles = 8;

private:
    struct Entry;
    QString keyOf(const QString &path) const;

    QString m_soundFont;
    QTemporaryDir m_folder;
    quint64 m_files = 0;
    QHash<QString, Entry *> m_entries;
    quint64 m_uses = 0;
};
