// SPDX-License-Identifier: MIT
#include "sound/PulseOutput.h"

#include "sound/SoundClip.h"

#ifdef RK24_HAVE_PULSE
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <pulse/pulseaudio.h>
#include <vector>

Q_LOGGING_CATEGORY(lcPulse, "rk24.sound.server", QtInfoMsg)

namespace {

// How soon a server that could not be reached is tried again.
constexpr int retryMs = 1000;
// A sound asked for while the connection was still being made plays once it is made, if
// that is this soon.
constexpr int lateStartMs = 500;

void forget(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

struct PulseOutput::Voice
{
    PulseOutput::Impl *impl = nullptr;
    pa_stream *stream = nullptr;
    int rate = 0;
    int channels = 0;
    bool streamReady = false;
    bool corked = true;
    bool flushed = true; // nothing sent since the stream was last emptied
    std::shared_ptr<const SoundClip> clip;
    qint64 written = 0; // bytes of the clip sent to the server
    // The clip is to be heard or still being heard; cleared once the server has played it out.
    bool active = false;
    qint64 startedMs = 0;
};

struct PulseOutput::Impl
{
    PulseOutput *owner = nullptr;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    // Tells a connection's late news from the current one's.
    struct Tag
    {
        Impl *impl;
        quint64 serial;
    };
    std::unique_ptr<Tag> tag;
    quint64 serial = 0;
    std::map<QString, std::unique_ptr<Voice>> voices;
    float volume = 1.0f;
    QElapsedTimer clock;
    std::vector<qint16> scaled;

    struct Lock
    {
        explicit Lock(pa_threaded_mainloop *l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop *loop;
    };

    // Everything below runs with the loop's lock held: on the loop's thread in its callbacks,
    // on the owner's thread inside a Lock.

    void send(Voice &v, size_t bytes)
    {
        const qint64 size = v.clip->samples.size();
        const int frame = v.clip->frameBytes();
        qint64 n = std::min<qint64>(qint64(bytes), size - v.written);
        n -= n % frame;
        if (n <= 0)
            return;
        const char *from = v.clip->samples.constData() + v.written;
        if (volume < 1.0f) {
            scaled.resize(size_t(n / 2));
            const auto *in = reinterpret_cast<const qint16 *>(from);
            for (size_t i = 0; i < scaled.size(); ++i)
                scaled[i] = qint16(float(in[i]) * volume);
            from = reinterpret_cast<const char *>(scaled.data());
        }
        if (pa_stream_write(v.stream, from, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        v.written += n;
        v.flushed = false;
        // A sound shorter than the buffer would wait for more: it starts now.
        if (v.written >= size)
            forget(pa_stream_trigger(v.stream, nullptr, nullptr));
    }

    size_t bufferBytes(const Voice &v) const
    {
        return size_t(v.rate) * size_t(v.channels) * 2 * size_t(bufferMs) / 1000;
    }

    // The voice's clip from its start: what the stream still holds goes, the new sound is
    // sent, the stream runs. Nothing waits for the server's answer.
    void kick(Voice &v)
    {
        if (!v.streamReady)
            return;
        if (!v.flushed)
            forget(pa_stream_flush(v.stream, nullptr, nullptr));
        v.written = 0;
        send(v, bufferBytes(v));
        if (v.corked) {
            forget(pa_stream_cork(v.stream, 0, nullptr, nullptr));
            v.corked = false;
        }
    }

    void quiet(Voice &v)
    {
        v.active = false;
        if (v.stream && v.streamReady) {
            if (!v.flushed) {
                forget(pa_stream_flush(v.stream, nullptr, nullptr));
                v.flushed = true;
            }
            if (!v.corked) {
                forget(pa_stream_cork(v.stream, 1, nullptr, nullptr));
                v.corked = true;
            }
        }
    }

    void closeStream(Voice &v)
    {
        if (!v.stream)
            return;
        pa_stream_set_state_callback(v.stream, nullptr, nullptr);
        pa_stream_set_write_callback(v.stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(v.stream, nullptr, nullptr);
        pa_stream_disconnect(v.stream);
        pa_stream_unref(v.stream);
        v.stream = nullptr;
        v.streamReady = false;
        v.corked = true;
        v.flushed = true;
    }

    bool openStream(Voice &v)
    {
        closeStream(v);
        const pa_sample_spec spec{PA_SAMPLE_S16NE, uint32_t(v.clip->rate),
                                  uint8_t(v.clip->channels)};
        pa_channel_map map;
        pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        v.stream = pa_stream_new(context, "rk24 sound", &spec, &map);
        if (!v.stream)
            return false;
        v.rate = v.clip->rate;
        v.channels = v.clip->channels;
        pa_stream_set_state_callback(v.stream, &Impl::onStreamState, &v);
        pa_stream_set_write_callback(v.stream, &Impl::onWrite, &v);
        pa_stream_set_underflow_callback(v.stream, &Impl::onUnderflow, &v);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(bufferBytes(v));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        // The server keeps no more of the sound ahead than the buffer, sink included: the run-out
        // it reports is the end the listener hears.
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(v.stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            closeStream(v);
            return false;
        }
        ++owner->m_streamsMade;
        return true;
    }

    // Sounds that played on the connection end with it; one still waiting for a connection
    // waits on.
    void dropContext(bool endSounds)
    {
        for (auto &[alias, v] : voices) {
            if (v->stream && endSounds)
                v->active = false;
            closeStream(*v);
        }
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        tag.reset();
    }

    static void onContext(pa_context *c, void *data)
    {
        const Tag *t = static_cast<const Tag *>(data);
        PulseOutput *owner = t->impl->owner;
        const quint64 serial = t->serial;
        const int state = int(pa_context_get_state(c));
        QMetaObject::invokeMethod(
            owner, [owner, serial, state] { owner->contextChanged(serial, state); },
            Qt::QueuedConnection);
    }
    static void onStreamState(pa_stream *s, void *data)
    {
        Voice &v = *static_cast<Voice *>(data);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            v.streamReady = true;
            if (v.active)
                v.impl->kick(v);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            v.streamReady = false;
            v.active = false;
            break;
        default:
            break;
        }
    }
    static void onWrite(pa_stream *, size_t bytes, void *data)
    {
        Voice &v = *static_cast<Voice *>(data);
        if (v.active && v.clip)
            v.impl->send(v, bytes);
    }
    static void onUnderflow(pa_stream *, void *data)
    {
        // The server ran out of the sound: it has been heard to its end. A run-out right after
        // a new start belongs to the sound flushed for it.
        Voice &v = *static_cast<Voice *>(data);
        if (!v.active || !v.clip || v.written < v.clip->samples.size())
            return;
        if ((v.impl->clock.elapsed() - v.startedMs) * 2 < v.clip->lengthMs())
            return;
        v.impl->quiet(v);
    }
};

PulseOutput::PulseOutput(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->owner = this;
    d->clock.start();
}

PulseOutput::~PulseOutput()
{
    if (!d->loop)
        return;
    {
        Impl::Lock lock(d->loop);
        d->dropContext(true);
    }
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

void PulseOutput::start()
{
    if (d->loop)
        return;
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop)
        return;
    pa_threaded_mainloop_set_name(d->loop, "sound server");
    if (pa_threaded_mainloop_start(d->loop) < 0) {
        pa_threaded_mainloop_free(d->loop);
        d->loop = nullptr;
        return;
    }
    connectAgain();
}

void PulseOutput::connectAgain()
{
    if (!d->loop)
        return;
    m_state = m_state == State::Lost ? State::Lost : State::Connecting;
    Impl::Lock lock(d->loop);
    d->dropContext(false);
    pa_proplist *props = pa_proplist_new();
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, name.isEmpty() ? "rk24" : name.constData());
    d->context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(d->loop), nullptr, props);
    pa_proplist_free(props);
    if (!d->context)
        return;
    d->tag = std::make_unique<Impl::Tag>(Impl::Tag{d.get(), ++d->serial});
    pa_context_set_state_callback(d->context, &Impl::onContext, d->tag.get());
    // Never a server of its own making: the one the desktop runs, or none.
    if (pa_context_connect(d->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const quint64 serial = d->serial;
        QTimer::singleShot(0, this,
                           [this, serial] { contextChanged(serial, int(PA_CONTEXT_FAILED)); });
    }
}

void PulseOutput::contextChanged(quint64 serial, int paState)
{
    qCDebug(lcPulse) << "connection" << serial << "of" << d->serial << "state" << paState;
    if (!d->loop || serial != d->serial)
        return; // news of a connection given up since
    switch (pa_context_state_t(paState)) {
    case PA_CONTEXT_READY: {
        const bool back = m_state == State::Lost;
        m_state = State::Ready;
        m_everReady = true;
        {
            // A sound asked for while connecting plays now, if it was asked for just now.
            Impl::Lock lock(d->loop);
            for (auto &[alias, v] : d->voices) {
                if (!v->active)
                    continue;
                qCDebug(lcPulse) << "waiting" << alias << d->clock.elapsed() - v->startedMs;
                if (d->clock.elapsed() - v->startedMs > lateStartMs || !d->openStream(*v))
                    v->active = false;
            }
        }
        if (back)
            emit availabilityChanged(true);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        if (!d->context)
            break; // told twice
        const bool wasReady = m_state == State::Ready;
        {
            Impl::Lock lock(d->loop);
            d->dropContext(true);
        }
        if (m_everReady)
            m_state = State::Lost;
        if (wasReady)
            emit availabilityChanged(false);
        QTimer::singleShot(retryMs, this, [this, s = d->serial] {
            if (s == d->serial && !d->context)
                connectAgain();
        });
        break;
    }
    default:
        break;
    }
}

void PulseOutput::play(const QString &alias, std::shared_ptr<const SoundClip> clip)
{
    if (!d->loop || !clip)
        return;
    Impl::Lock lock(d->loop);
    auto &slot = d->voices[alias];
    if (!slot) {
        slot = std::make_unique<Voice>();
        slot->impl = d.get();
    }
    Voice &v = *slot;
    qCDebug(lcPulse) << "play" << alias << "state" << int(m_state) << "stream" << bool(v.stream);
    v.clip = std::move(clip);
    v.written = 0;
    v.active = true;
    v.startedMs = d->clock.elapsed();
    if (m_state != State::Ready) {
        // Played once connected, if that is soon. A server may have come back since the last
        // try: tried again at once rather than on the next round.
        if (m_state == State::Lost && !d->context)
            QTimer::singleShot(0, this, [this] {
                if (!d->context)
                    connectAgain();
            });
        return;
    }
    if (!v.stream || v.rate != v.clip->rate || v.channels != v.clip->channels) {
        if (!d->openStream(v))
            v.active = false;
        return; // sent once the stream is ready
    }
    d->kick(v);
}

void PulseOutput::silence(const QString &alias)
{
    if (!d->loop)
        return;
    Impl::Lock lock(d->loop);
    const auto it = d->voices.find(alias);
    if (it != d->voices.end())
        d->quiet(*it->second);
}

bool PulseOutput::playing(const QString &alias) const
{
    if (!d->loop)
        return false;
    Impl::Lock lock(d->loop);
    const auto it = d->voices.find(alias);
    if (it == d->voices.end() || !it->second->active)
        return false;
    // Should the server never say it has run out, the sound's length with a margin says it.
    const Voice &v = *it->second;
    const qint64 since = d->clock.elapsed() - v.startedMs;
    if (m_state != State::Ready && since > lateStartMs)
        return false; // no server took it
    return since <= v.clip->lengthMs() + 1000;
}

void PulseOutput::setVolume(double volume)
{
    if (!d->loop) {
        d->volume = float(std::clamp(volume, 0.0, 1.0));
        return;
    }
    Impl::Lock lock(d->loop);
    d->volume = float(std::clamp(volume, 0.0, 1.0));
}

#else

// Without PulseAudio support in the build no server is ever reached: every sound goes to the
// media back end's players.
struct PulseOutput::Impl
{
};
PulseOutput::PulseOutput(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {}
PulseOutput::~PulseOutput() = default;
void PulseOutput::start() {}
void PulseOutput::connectAgain() {}
void PulseOutput::contextChanged(quint64, int) {}
void PulseOutput::play(const QString &, std::shared_ptr<const SoundClip>) {}
void PulseOutput::silence(const QString &) {}
bool PulseOutput::playing(const QString &) const
{
    return false;
}
void PulseOutput::setVolume(double) {}

#endif
