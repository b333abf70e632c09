// SPDX-License-Identifier: MIT
#include "sound/MidiRenderer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef RK24_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Renders MIDI files to WAV files on pool threads and remembers the results by path, size and
// modification time. render() answers from a finished entry, joins the waiting list of one still
// rendering, or makes an entry and starts a worker. The worker leaves the entries alone: it queues
// its result to the renderer's thread, where the entry is filled in and the waiting callbacks run.
// So m_entries needs no lock as long as render() is called on that thread too. An entry owns its
// WAV file and removes it when deleted.
struct MidiRenderer::Entry
{
    bool done = false;
    QString wavFile; // empty when it could not be rendered
    // Value of the m_uses counter at the last request; the smallest one marks the entry to drop.
    quint64 lastUse = 0;
    // The QPointer is the caller's context: if that object is gone when the result arrives, its
    // callback is skipped.
    std::vector<std::pair<QPointer<QObject>, std::function<void(const QString &)>>> waiting;
    ~Entry()
    {
        if (!wavFile.isEmpty())
            QFile::remove(wavFile);
    }
};

MidiRenderer::MidiRenderer(QObject *parent) : QObject(parent), m_soundFont(findSoundFont()) {}

MidiRenderer::~MidiRenderer()
{
    // A worker still running finds its entry gone through the QPointer to this object.
    qDeleteAll(m_entries);
}

QStringList MidiRenderer::soundFontCandidates()
{
    QStringList folders;
    const QString exeDir = QCoreApplication::applicationDirPath();
    folders << exeDir + QStringLiteral("/soundfonts")
            << exeDir + QStringLiteral("/../Resources/soundfonts");
    // The order is the preference, since findSoundFont() takes the first file that exists:
    // soundfonts shipped with the program, by name, come before the system's.
    QStringList found;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.sf2")}, QDir::Files, QDir::Name))
            found << dir.filePath(name);
    }
    found << QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")
          << QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2")
          << QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")
          << QStringLiteral("/usr/share/soundfonts/default.sf2");
    return found;
}

QString MidiRenderer::findSoundFont()
{
#ifdef RK24_HAVE_FLUIDSYNTH
    for (const QString &path : soundFontCandidates())
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
#endif
    return {};
}

QString MidiRenderer::keyOf(const QString &path) const
{
    // A file changed since (same name, new content) is rendered afresh.
    const QFileInfo info(path);
    return info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
           QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
}

void MidiRenderer::render(const QString &midiPath, QObject *context,
                          std::function<void(const QString &)> done)
{
    const QString key = keyOf(midiPath);
    Entry *&entry = m_entries[key];
    if (!entry) {
        // The lookup above has already added a null entry for this key, and the size counts it.
        // Were keptFiles 4, the fifth key would make the size 5 and push one finished entry out.
        if (m_entries.size() > keptFiles) {
            // The finished one asked for longest ago goes; one still rendering stays.
            QString gone;
            quint64 oldest = ~quint64(0);
            for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
                if (it.value() && it.value()->done && it.value()->lastUse < oldest) {
                    oldest = it.value()->lastUse;
                    gone = it.key();
                }
            // When every other entry is still rendering nothing is dropped, and the map grows past
            // its limit for a while.
            if (!gone.isEmpty())
                delete m_entries.take(gone);
        }
        Entry *made = new Entry;
        // Looked up again because removing an entry may have left the reference taken above
        // invalid.
        m_entries[key] = made;
        made->lastUse = ++m_uses;
        made->waiting.emplace_back(context, std::move(done));
        QPointer<MidiRenderer> self(this);
        // The worker gets copies of the soundfont path and the target name, so it reads no members
        // from its own thread.
        const QString soundFont = m_soundFont;
        const QString target = m_folder.isValid()
                                   ? m_folder.filePath(QStringLiteral("%1.wav").arg(++m_files))
                                   : QString();
        QThreadPool::globalInstance()->start([self, key, midiPath, soundFont, target] {
            QString written;
            const QByteArray wav =
                target.isEmpty() ? QByteArray() : renderFile(midiPath, soundFont);
            if (!wav.isEmpty()) {
                // A full disk leaves no half file behind: the sound goes to the back end as is.
                QFile file(target);
                // write() may only fill QFile's buffer, so a full disk can show itself as late as
                // flush().
                if (file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() &&
                    file.flush())
                    written = target;
                file.close();
                if (written.isEmpty())
                    QFile::remove(target);
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, key, written] {
                    if (!self) {
                        QFile::remove(written);
                        return;
                    }
                    Entry *e = self->m_entries.value(key);
                    if (!e) {
                        QFile::remove(written);
                        return;
                    }
                    e->done = true;
                    e->wavFile = written;
                    // Moved out before any callback runs: a callback may call render() again,
                    // which can delete this entry. For the same reason the loop uses written and
                    // nothing of e.
                    auto waiting = std::move(e->waiting);
                    e->waiting.clear();
                    for (auto &[ctx, callback] : waiting)
                        if (ctx)
                            callback(written);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    entry->lastUse = ++m_uses;
    if (entry->done) {
        // The file may have been taken away meanwhile (a cleaner of temporary files).
        if (entry->wavFile.isEmpty() || QFileInfo::exists(entry->wavFile)) {
            done(entry->wavFile);
            return;
        }
        // With the entry gone, the nested call finds none and starts a new rendering, so this goes
        // only one level deep.
        delete m_entries.take(key);
        render(midiPath, context, std::move(done));
        return;
    }
    entry->waiting.emplace_back(context, std::move(done));
}

namespace {

// Builds the 44-byte header for 16-bit stereo PCM, the form in which renderFile() writes its
// samples.
QByteArray wavHeader(qint64 dataBytes)
{
    QByteArray h(44, '\0');
    char *p = h.data();
    auto put32 = [](char *at, quint32 v) { qToLittleEndian(v, at); };
    auto put16 = [](char *at, quint16 v) { qToLittleEndian(v, at); };
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 of the 44 bytes: 1000 bytes of data
    // give 1036.
    put32(p + 4, quint32(36 + dataBytes));
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, 1); // PCM
    put16(p + 22, 2);
    put32(p + 24, MidiRenderer::sampleRate);
    // Bytes per second: one frame is 2 channels of 2 bytes, so 4 bytes.
    put32(p + 28, MidiRenderer::sampleRate * 4);
    put16(p + 32, 4);
    put16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, quint32(dataBytes));
    return h;
}

} // namespace

// Returns a complete WAV file, or an empty array with the reason in error when that is given. It
// runs on a worker thread, so everything it needs comes in as arguments.
QByteArray MidiRenderer::renderFile(const QString &midiPath, const QString &soundFont,
                                    QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    QFile file(midiPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > maxFileBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxFileBytes));
    const QByteArray midi = file.read(maxFileBytes + 1);
    // A MIDI header chunk takes 14 bytes: tag 4, length 4, content 6.
    if (midi.size() < 14 || !midi.startsWith("MThd"))
        return fail(QStringLiteral("not a Standard MIDI File"));
#ifndef RK24_HAVE_FLUIDSYNTH
    Q_UNUSED(soundFont);
    return fail(QStringLiteral("built without FluidSynth"));
#else
    // A static initializer runs once, even when several workers arrive here together.
    static const bool quiet = [] {
        // The library's own messages would only reach the terminal.
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(quiet);

    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    // Events are timed by the samples written, not by the clock: as fast as it renders.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    // The synthesizer is used from this thread alone, the player being driven by the sample
    // writes, so its locking can be left out.
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t *synth = new_fluid_synth(settings);
    fluid_player_t *player = synth ? new_fluid_player(synth) : nullptr;
    QByteArray pcm;
    // Failures below are noted here instead of returned at once, so that the player, synthesizer
    // and settings are still freed.
    QString why;
    if (!player) {
        why = QStringLiteral("the synthesizer does not start");
    } else if (fluid_synth_sfload(synth, soundFont.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        why = QStringLiteral("the soundfont %1 does not load").arg(soundFont);
    } else if (fluid_player_add_mem(player, midi.constData(), size_t(midi.size())) != FLUID_OK ||
               fluid_player_play(player) != FLUID_OK) {
        why = QStringLiteral("not a Standard MIDI File");
    } else {
        constexpr int block = 512;
        // Bounds the rendering of a file that goes on for very long; the result is cut there and
        // still counts as good.
        constexpr qint64 maxFrames = qint64(maxSeconds) * sampleRate;
        // After the last event the notes ring out for a moment, fading, as the media back end
        // ends a MIDI file: a bell's long decay must not hold a synchronous sound for seconds.
        constexpr qint64 releaseFrames = qint64(releaseMs) * sampleRate / 1000;
        std::vector<qint16> buffer(block * 2);
        qint64 frames = 0, released = 0;
        while (frames < maxFrames) {
            const int total = fluid_player_get_total_ticks(player);
            // The music is over when the player stops or its last tick is reached. A total of 0
            // ticks tells nothing, so then the status alone decides.
            const bool events = fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
                                !(total > 0 && fluid_player_get_current_tick(player) >= total);
            if (!events &&
                (released >= releaseFrames || fluid_synth_get_active_voice_count(synth) == 0))
                break;
            // Both channels go into one buffer, left from index 0 and right from index 1, each in
            // steps of 2, which gives the interleaved order of a WAV file.
            if (fluid_synth_write_s16(synth, block, buffer.data(), 0, 2, buffer.data(), 1, 2) !=
                FLUID_OK) {
                why = QStringLiteral("the synthesizer failed");
                break;
            }
            if (!events) {
                for (int i = 0; i < block; ++i) {
                    // Falls evenly from 1 to 0. Were releaseFrames 1000, frame 500 would get 0.5,
                    // and the second block, frames 512 to 1023, would be silent from 1000 on;
                    // without the max its gain would turn negative.
                    const double gain =
                        std::max(0.0, 1.0 - double(released + i) / double(releaseFrames));
                    buffer[size_t(2 * i)] = qint16(buffer[size_t(2 * i)] * gain);
                    buffer[size_t(2 * i + 1)] = qint16(buffer[size_t(2 * i + 1)] * gain);
                }
                released += block;
            }
            pcm.append(reinterpret_cast<const char *>(buffer.data()),
                       qsizetype(buffer.size() * sizeof(qint16)));
            frames += block;
        }
        if (why.isEmpty() && frames == 0)
            why = QStringLiteral("the file holds no sound");
    }
    // Freed in the reverse order of making, as the player uses the synthesizer and the synthesizer
    // the settings.
    if (player) {
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    if (synth)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
#ifdef __GLIBC__
    // The soundfont leaves this thread's heap full of freed pieces: hand them back.
    malloc_trim(0);
#endif
    if (!why.isEmpty())
        return fail(why);
    // The synthesizer writes samples in the machine's byte order, while WAV wants little-endian.
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        auto *s = reinterpret_cast<qint16 *>(pcm.data());
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            s[i] = qToLittleEndian(s[i]);
    }
    return wavHeader(pcm.size()) + pcm;
#endif
}
