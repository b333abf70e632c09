#include "sound/QtSpeechEngine.h"

#include "sound/ReadingSpeech.h"
#include "sound/VoiceSettingsDialog.h"

#include <QMessageBox>
#include <QSemaphore>
#include <QTextToSpeech>
#include <QThread>
#include <atomic>
#include <mutex>

struct QtSpeechEngine::Core
{
    QObject *context = nullptr;
    QTextToSpeech *tts = nullptr;
    std::atomic<int> state{0};
    // Set by the speech thread once its first connection attempt is over, good or bad.
    std::atomic<bool> startDone{false};
    std::atomic<bool> startFailed{false};
    mutable std::mutex nameMutex;
    QString connectedName; // under nameMutex: read from the windows' thread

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
    void apply(const VoiceChoices &choices)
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
};

QtSpeechEngine::QtSpeechEngine()
{
    QObject::connect(&m_connectWatch, &QTimer::timeout, [this] {
        m_connectWatch.setInterval(100);
        watchConnection();
    });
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
    if (!m_context || m_abandoned)
        return;
    startConnecting();
    QMetaObject::invokeMethod(
        m_context, [core = m_core, work = std::move(work)] { work(*core); }, Qt::QueuedConnection);
}

bool QtSpeechEngine::ask(std::function<void(Core &)> work) const
{
    if (!m_context || m_abandoned)
        return false;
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
    self->m_connectWatch.stop();
    self->m_thread = nullptr;
    self->m_context = nullptr;
    self->m_core->state = 0;
    self->reportUnavailable();
}

void QtSpeechEngine::startConnecting() const
{
    if (m_connectPosted || !m_context || m_abandoned)
        return;
    m_connectPosted = true;
    m_sinceCreate.start();
    // A chosen engine that is gone leaves the default one.
    const VoiceChoices choices = m_choices;
    const QString wanted = engines().contains(choices.engine) ? choices.engine : QString();
    QMetaObject::invokeMethod(
        m_context,
        [core = m_core, choices, wanted] {
            Core &c = *core;
            if (c.start(wanted, core) || (!wanted.isEmpty() && c.start(QString(), core)))
                c.apply(choices);
            else
                c.startFailed = true;
            c.startDone = true;
        },
        Qt::QueuedConnection);
}

void QtSpeechEngine::watchConnection()
{
    if (m_abandoned || !m_created) {
        m_connectWatch.stop();
        return;
    }
    // The first tick comes once the event loop runs: time to connect, if nothing asked before.
    if (!m_connectPosted) {
        startConnecting();
        return;
    }
    if (m_core->startDone) {
        m_connectWatch.stop();
        if (m_core->startFailed)
            abandon();
        return;
    }
    if (m_sinceCreate.elapsed() > connectTimeoutMs)
        abandon();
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
    m_connectPosted = false;
    // Its first tick starts the connection; then it watches it until it is made.
    m_connectWatch.start(0);
    return true;
}

void QtSpeechEngine::release()
{
    if (!m_created)
        return;
    m_created = false;
    m_connectWatch.stop();
    // Never connected: nothing to connect for just to let go.
    m_connectPosted = true;
    const bool answered = ask([](Core &c) {
        if (c.tts)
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
}

void QtSpeechEngine::speak(const QString &text)
{
    post([text](Core &c) {
        if (c.tts)
            c.tts->say(text);
    });
}

void QtSpeechEngine::stop()
{
    post([](Core &c) {
        if (c.tts)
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
    if (!m_created || m_abandoned)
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
    ask([name](Core &c) { *name = c.tts ? c.tts->engine() : QString(); });
    return *name;
}

bool QtSpeechEngine::setEngine(const QString &name)
{
    auto ok = std::make_shared<bool>(false);
    ask([name, ok, core = m_core](Core &c) {
        if (!c.tts)
            return;
        if (name == c.tts->engine()) {
            *ok = true;
            return;
        }
        const double r = c.tts->rate(), p = c.tts->pitch(), v = c.tts->volume();
        c.tts->stop();
        if (!c.start(name, core))
            return;
        c.preferJapanese();
        c.tts->setRate(r);
        c.tts->setPitch(p);
        c.tts->setVolume(v);
        *ok = true;
    });
    return *ok;
}

QList<QVoice> QtSpeechEngine::voices() const
{
    auto list = std::make_shared<QList<QVoice>>();
    ask([list](Core &c) {
        if (c.tts)
            *list = c.tts->availableVoices();
    });
    return *list;
}

QVoice QtSpeechEngine::voice() const
{
    auto v = std::make_shared<QVoice>();
    ask([v](Core &c) {
        if (c.tts)
            *v = c.tts->voice();
    });
    return *v;
}

void QtSpeechEngine::setVoice(const QVoice &voice)
{
    post([voice](Core &c) {
        if (c.tts)
            c.tts->setVoice(voice);
    });
}

double QtSpeechEngine::rate() const
{
    auto v = std::make_shared<double>(0.0);
    ask([v](Core &c) { *v = c.tts ? c.tts->rate() : 0.0; });
    return *v;
}

void QtSpeechEngine::setRate(double rate)
{
    post([rate](Core &c) {
        if (c.tts)
            c.tts->setRate(rate);
    });
}

double QtSpeechEngine::pitch() const
{
    auto v = std::make_shared<double>(0.0);
    ask([v](Core &c) { *v = c.tts ? c.tts->pitch() : 0.0; });
    return *v;
}

void QtSpeechEngine::setPitch(double pitch)
{
    post([pitch](Core &c) {
        if (c.tts)
            c.tts->setPitch(pitch);
    });
}

double QtSpeechEngine::volume() const
{
    auto v = std::make_shared<double>(1.0);
    ask([v](Core &c) { *v = c.tts ? c.tts->volume() : 1.0; });
    return *v;
}

void QtSpeechEngine::setVolume(double volume)
{
    post([volume](Core &c) {
        if (c.tts)
            c.tts->setVolume(volume);
    });
}
