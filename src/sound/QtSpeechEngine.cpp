// SPDX-License-Identifier: MIT
#include "sound/QtSpeechEngine.h"

#include "sound/ReadingSpeech.h"
#include "sound/VoiceSettingsDialog.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSemaphore>
#include <QTextToSpeech>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString speechd = QStringLiteral("speechd");

// Connecting allocates and frees a good deal on this thread (the server's voice lists among
// it); without this the freed pages stay resident for the whole session (about 1.5 MiB with
// espeak-ng).
void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Where the speech library connects: SPEECHD_ADDRESS ("unix_socket:PATH" or
// "inet_socket:HOST:PORT"), else the socket in the user's runtime folder.
struct ServerAddress
{
    bool valid = true;
    bool local = true;
    QByteArray path;
    QByteArray host = "127.0.0.1";
    QByteArray port = "6560";
};

ServerAddress serverAddress()
{
    ServerAddress a;
    const auto defaultPath = [] {
        QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
        if (dir.isEmpty())
            dir = qgetenv("XDG_CACHE_HOME");
        if (dir.isEmpty())
            dir = QFile::encodeName(QDir::homePath()) + "/.cache";
        return dir + "/speech-dispatcher/speechd.sock";
    };
    if (!qEnvironmentVariableIsSet("SPEECHD_ADDRESS")) {
        a.path = defaultPath();
        return a;
    }
    const QList<QByteArray> parts = qgetenv("SPEECHD_ADDRESS").split(':');
    if (parts[0] == "unix_socket" || parts[0].isEmpty()) {
        a.path = parts.size() > 1 ? parts[1] : defaultPath();
    } else if (parts[0] == "inet_socket") {
        a.local = false;
        if (parts.size() > 1)
            a.host = parts[1];
        if (parts.size() > 2)
            a.port = parts[2];
    } else {
        a.valid = false;
    }
    return a;
}

// A connection of our own to the server, never written to; -1 when nothing listens there.
int connectTo(const ServerAddress &a)
{
    if (!a.valid)
        return -1;
    if (a.local) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (a.path.isEmpty() || size_t(a.path.size()) >= sizeof addr.sun_path)
            return -1;
        std::memcpy(addr.sun_path, a.path.constData(), size_t(a.path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(a.host.constData(), a.port.constData(), &hints, &found) != 0 || !found)
        return -1;
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        // A distant host may take its time: a bounded wait for the answer.
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (errno != EINPROGRESS || ::poll(&p, 1, 2000) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// The server at the other end has closed the connection, by ending or by a restart. Never waits.
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL))
        return true;
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

} // namespace

struct QtSpeechEngine::Core
{
    QObject *context = nullptr;
    QTextToSpeech *tts = nullptr;
    std::atomic<int> state{0};
    // Set by the speech thread once its connection attempt is over, good or bad; what it wrote
    // before (watch, values) is then there for the windows' thread too.
    std::atomic<bool> startDone{false};
    std::atomic<bool> startFailed{false};
    // Our own silent connection to the engine's server: it ends when the server does.
    int watch = -1;
    // The first server's own voice settings.
    Values values;
    mutable std::mutex nameMutex;
    QString connectedName; // under nameMutex: read from the windows' thread

    ~Core()
    {
        if (watch >= 0)
            ::close(watch);
    }

    bool serverGone() const { return watch >= 0 && hungUp(watch); }

    // The engine, unless its server has gone: then it is let go, on this thread, for good.
    bool usable()
    {
        if (tts && serverGone())
            drop();
        return tts != nullptr;
    }

    // The library closed the engine's socket when the server went; deleting the engine would
    // close that number again, which by then may be another file's. It is left as it is, cut
    // off from us, never called again.
    void drop()
    {
        if (!tts)
            return;
        QObject::disconnect(tts, nullptr, nullptr, nullptr);
        tts->setParent(nullptr);
        tts = nullptr;
        state = 0;
    }

    bool start(const QString &engineName, const std::shared_ptr<Core> &self)
    {
        auto *created = engineName.isEmpty() ? new QTextToSpeech(context)
                                             : new QTextToSpeech(engineName, context);
        if (created->state() == QTextToSpeech::Error) {
            delete created;
            return false;
        }
        delete tts;
        tts = created;
        {
            const std::lock_guard lock(nameMutex);
            connectedName = created->engine();
        }
        state = int(created->state());
        QObject::connect(created, &QTextToSpeech::stateChanged, context,
                         [self](QTextToSpeech::State s) { self->state = int(s); });
        return true;
    }

    void preferJapanese()
    {
        const QList<QLocale> locales = tts->availableLocales();
        for (const QLocale &locale : locales) {
            if (locale.language() == QLocale::Japanese) {
                tts->setLocale(locale);
                break;
            }
        }
    }

    // An earlier run's choices; a voice that is gone leaves the Japanese one.
    void applyChoices(const VoiceChoices &choices)
    {
        preferJapanese();
        if (!choices.voice.isEmpty()) {
            const QList<QVoice> voices = tts->availableVoices();
            for (const QVoice &v : voices) {
                if (v.name() == choices.voice) {
                    tts->setVoice(v);
                    break;
                }
            }
        }
        if (choices.rate)
            tts->setRate(*choices.rate);
        if (choices.pitch)
            tts->setPitch(*choices.pitch);
        if (choices.volume)
            tts->setVolume(*choices.volume);
    }

    // Only right after connecting: asking a server that goes away meanwhile crashes the library.
    void readValues()
    {
        values.rate = tts->rate();
        values.pitch = tts->pitch();
        values.volume = tts->volume();
        values.engineName = tts->engine();
        values.voiceName = tts->voice().name();
        values.known = true;
    }

    void apply(const Values &v)
    {
        tts->setRate(v.rate);
        tts->setPitch(v.pitch);
        tts->setVolume(v.volume);
        const QList<QVoice> voices = tts->availableVoices();
        for (const QVoice &voice : voices) {
            if (voice.name() == v.voiceName && voice != tts->voice()) {
                tts->setVoice(voice);
                break;
            }
        }
    }
};

QtSpeechEngine::QtSpeechEngine()
{
    QObject::connect(&m_watch, &QTimer::timeout, [this] { tick(); });
}

QtSpeechEngine::~QtSpeechEngine()
{
    release();
}

QStringList QtSpeechEngine::engines()
{
    return QTextToSpeech::availableEngines();
}

void QtSpeechEngine::post(std::function<void(Core &)> work) const
{
    if (!m_context || m_abandoned || m_phase == Phase::Lost)
        return;
    if (m_phase == Phase::Idle && m_created)
        startConnecting();
    QMetaObject::invokeMethod(
        m_context, [core = m_core, work = std::move(work)] { work(*core); }, Qt::QueuedConnection);
}

bool QtSpeechEngine::ask(std::function<void(Core &)> work) const
{
    if (!m_context || m_abandoned || m_phase == Phase::Lost)
        return false;
    if (m_phase == Phase::Idle && m_created)
        startConnecting();
    // The work keeps what it needs alive by itself: a late answer lands in its own copies.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        m_context,
        [core = m_core, work = std::move(work), done] {
            work(*core);
            done->release();
        },
        Qt::QueuedConnection);
    if (done->tryAcquire(1, answerTimeoutMs))
        return true;
    abandon();
    return false;
}

// The server is not answering: leave its thread where it hangs (joining it would hang us too)
// and let the operating system reclaim it when the program ends.
void QtSpeechEngine::abandon() const
{
    if (m_abandoned)
        return;
    auto *self = const_cast<QtSpeechEngine *>(this);
    self->m_abandoned = true;
    m_phase = Phase::Abandoned;
    self->m_watch.stop();
    self->m_thread = nullptr;
    self->m_context = nullptr;
    self->m_core->state = 0;
    if (!m_reportedLost) {
        m_reportedLost = true;
        self->reportUnavailable();
    }
}

void QtSpeechEngine::startConnecting() const
{
    if (!m_context || m_abandoned || (m_phase != Phase::Idle && m_phase != Phase::Lost))
        return;
    // After a loss only a server that listens is tried: the library would start one of its
    // own otherwise, every few seconds.
    const bool again = m_phase == Phase::Lost;
    m_phase = Phase::Connecting;
    m_sinceConnect.start();
    auto *self = const_cast<QtSpeechEngine *>(this);
    self->m_watch.start(100);
    // A chosen engine that is gone leaves the default one.
    const VoiceChoices choices = m_choices;
    const QString wanted = m_values.known
                               ? m_values.engineName
                               : (engines().contains(choices.engine) ? choices.engine : QString());
    QMetaObject::invokeMethod(
        m_context,
        [core = m_core, values = m_values, again, choices, wanted] {
            Core &c = *core;
            const ServerAddress address = serverAddress();
            if (again)
                c.watch = connectTo(address);
            if ((!again || c.watch >= 0) &&
                (c.start(wanted, core) || (!wanted.isEmpty() && c.start(QString(), core)))) {
                if (values.known) {
                    c.preferJapanese();
                    c.apply(values);
                } else {
                    c.applyChoices(choices);
                    c.readValues();
                }
                if (c.tts->engine() != speechd && c.watch >= 0) {
                    ::close(c.watch);
                    c.watch = -1;
                } else if (c.tts->engine() == speechd && c.watch < 0) {
                    c.watch = connectTo(address);
                }
            } else {
                c.startFailed = true;
            }
            releaseFreedMemory();
            c.startDone = true;
        },
        Qt::QueuedConnection);
}

void QtSpeechEngine::tick()
{
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Lost:
        // The first tick comes once the event loop runs: time to connect, if nothing asked
        // before. After a loss: time to try again.
        startConnecting();
        return;
    case Phase::Connecting:
        if (m_core->startDone) {
            if (m_core->startFailed) {
                loseServer();
                return;
            }
            if (!m_values.known)
                m_values = m_core->values;
            m_phase = Phase::Connected;
            m_watch.start(healthCheckMs);
            if (m_reportedLost) {
                m_reportedLost = false;
                reportAvailableAgain();
            }
            return;
        }
        if (m_sinceConnect.elapsed() > connectTimeoutMs)
            abandon();
        return;
    case Phase::Connected:
        serverGone();
        return;
    case Phase::Abandoned:
        m_watch.stop();
        return;
    }
}

bool QtSpeechEngine::serverGone()
{
    if (m_phase == Phase::Connected && m_core->serverGone())
        loseServer();
    return m_phase == Phase::Lost;
}

void QtSpeechEngine::loseServer()
{
    m_phase = Phase::Lost;
    // Work still queued for the old connection finds its server gone and lets go of it.
    QMetaObject::invokeMethod(
        m_context, [old = m_core] { old->drop(); }, Qt::QueuedConnection);
    m_core = std::make_shared<Core>();
    m_core->context = m_context;
    m_watch.start(reconnectMs);
    if (!m_reportedLost) {
        m_reportedLost = true;
        reportUnavailable();
    }
}

bool QtSpeechEngine::create()
{
    if (m_created)
        return true;
    if (m_abandoned)
        return false;
    // An installed engine is enough to offer the tape; it connects in the background.
    if (engines().isEmpty())
        return false;
    m_core = std::make_shared<Core>();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("speech"));
    m_context = new QObject;
    m_core->context = m_context;
    m_context->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
    m_created = true;
    m_phase = Phase::Idle;
    m_reportedLost = false;
    // Its first tick starts the connection; then it watches it.
    m_watch.start(0);
    return true;
}

void QtSpeechEngine::release()
{
    if (!m_created)
        return;
    m_created = false;
    m_watch.stop();
    // Never connected: nothing to connect for just to let go. A lost engine is let go already.
    const bool answered = m_phase == Phase::Lost || ask([](Core &c) {
                              if (c.usable())
                                  c.tts->stop();
                              delete c.tts;
                              c.tts = nullptr;
                          });
    if (answered && m_thread) {
        m_thread->quit();
        if (m_thread->wait(answerTimeoutMs)) {
            delete m_thread;
        } else {
            abandon();
        }
    }
    m_thread = nullptr;
    m_context = nullptr;
    m_core->state = 0;
    if (!m_abandoned)
        m_phase = Phase::Idle;
}

void QtSpeechEngine::speak(const QString &text)
{
    if (serverGone())
        return;
    post([text](Core &c) {
        if (c.usable())
            c.tts->say(text);
    });
}

void QtSpeechEngine::stop()
{
    if (serverGone())
        return;
    post([](Core &c) {
        if (c.usable())
            c.tts->stop();
    });
}

int32_t QtSpeechEngine::status()
{
    // Qt's states are small non-negative numbers: never the -1 the tape watches for.
    return m_core ? m_core->state.load() : 0;
}

void QtSpeechEngine::settingsDialog(QWidget *owner, const QString &title)
{
    if (!m_created || m_abandoned || serverGone())
        return;
    VoiceSettingsDialog dialog(*this, owner);
    dialog.setWindowTitle(title);
    dialog.exec();
    if (m_abandoned || m_choicesPath.isEmpty())
        return;
    const VoiceChoices now = currentChoices();
    if (m_abandoned || now == m_choices)
        return;
    m_choices = now;
    const QString failure = VoiceChoices::save(m_choicesPath, m_choices);
    // The choices stay in force for this run either way.
    if (!failure.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("ルミカドVer4"), failure,
                        QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

VoiceChoices QtSpeechEngine::currentChoices() const
{
    VoiceChoices now;
    now.engine = engine();
    now.voice = voice().name();
    now.rate = rate();
    now.pitch = pitch();
    now.volume = volume();
    now.readings = m_readings ? m_readings->readings() : m_choices.readings;
    return now;
}

QString QtSpeechEngine::engineName() const
{
    if (m_core) {
        const std::lock_guard lock(m_core->nameMutex);
        if (!m_core->connectedName.isEmpty())
            return m_core->connectedName;
    }
    return m_choices.engine;
}

void QtSpeechEngine::useChoicesFile(const QString &path)
{
    m_choicesPath = path;
    m_choices = VoiceChoices::load(path);
}

bool QtSpeechEngine::speaking() const
{
    return m_core && m_core->state == int(QTextToSpeech::Speaking);
}

QString QtSpeechEngine::engine() const
{
    auto name = std::make_shared<QString>();
    ask([name](Core &c) { *name = c.usable() ? c.tts->engine() : QString(); });
    return *name;
}

bool QtSpeechEngine::setEngine(const QString &name)
{
    auto ok = std::make_shared<bool>(false);
    ask([name, ok, core = m_core, values = m_values](Core &c) {
        if (!c.usable())
            return;
        if (name == c.tts->engine()) {
            *ok = true;
            return;
        }
        c.tts->stop();
        if (!c.start(name, core))
            return;
        c.preferJapanese();
        Values kept = values;
        kept.voiceName.clear();
        c.apply(kept);
        *ok = true;
    });
    if (*ok && name != m_values.engineName) {
        m_values.engineName = name;
        m_values.voiceName.clear();
    }
    return *ok;
}

QList<QVoice> QtSpeechEngine::voices() const
{
    auto list = std::make_shared<QList<QVoice>>();
    ask([list](Core &c) {
        if (c.usable())
            *list = c.tts->availableVoices();
    });
    return *list;
}

QVoice QtSpeechEngine::voice() const
{
    auto v = std::make_shared<QVoice>();
    ask([v](Core &c) {
        if (c.usable())
            *v = c.tts->voice();
    });
    return *v;
}

void QtSpeechEngine::setVoice(const QVoice &voice)
{
    m_values.voiceName = voice.name();
    m_values.known = true;
    post([voice](Core &c) {
        if (c.usable())
            c.tts->setVoice(voice);
    });
}

void QtSpeechEngine::setRate(double rate)
{
    m_values.rate = rate;
    m_values.known = true;
    post([rate](Core &c) {
        if (c.usable())
            c.tts->setRate(rate);
    });
}

void QtSpeechEngine::setPitch(double pitch)
{
    m_values.pitch = pitch;
    m_values.known = true;
    post([pitch](Core &c) {
        if (c.usable())
            c.tts->setPitch(pitch);
    });
}

void QtSpeechEngine::setVolume(double volume)
{
    m_values.volume = volume;
    m_values.known = true;
    post([volume](Core &c) {
        if (c.usable())
            c.tts->setVolume(volume);
    });
}
