#include "sound/QtSpeechEngine.h"

#include "sound/VoiceSettingsDialog.h"

#include <QTextToSpeech>

QtSpeechEngine::QtSpeechEngine()
{
    m_thread.setObjectName(QStringLiteral("speech"));
}

QtSpeechEngine::~QtSpeechEngine()
{
    release();
}

QStringList QtSpeechEngine::engines()
{
    return QTextToSpeech::availableEngines();
}

void QtSpeechEngine::post(std::function<void()> work) const
{
    if (m_context)
        QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

void QtSpeechEngine::runAndWait(const std::function<void()> &work) const
{
    if (m_context)
        QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

bool QtSpeechEngine::start(const QString &engineName)
{
    auto *tts = engineName.isEmpty() ? new QTextToSpeech(m_context)
                                     : new QTextToSpeech(engineName, m_context);
    if (tts->state() == QTextToSpeech::Error) {
        delete tts;
        return false;
    }
    delete m_tts;
    m_tts = tts;
    m_state = int(tts->state());
    QObject::connect(tts, &QTextToSpeech::stateChanged, m_context,
                     [this](QTextToSpeech::State state) { m_state = int(state); });
    return true;
}

void QtSpeechEngine::preferJapanese()
{
    const QList<QLocale> locales = m_tts->availableLocales();
    for (const QLocale &locale : locales) {
        if (locale.language() == QLocale::Japanese) {
            m_tts->setLocale(locale);
            break;
        }
    }
}

bool QtSpeechEngine::create()
{
    if (m_created)
        return true;
    // An installed engine is enough to offer the tape; it connects in the background.
    if (engines().isEmpty())
        return false;
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
    m_created = true;
    post([this] {
        if (start(QString()))
            preferJapanese();
    });
    return true;
}

void QtSpeechEngine::release()
{
    if (!m_created)
        return;
    runAndWait([this] {
        if (m_tts)
            m_tts->stop();
        delete m_tts;
        m_tts = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
    m_context = nullptr;
    m_created = false;
    m_state = 0;
}

void QtSpeechEngine::speak(const QString &text)
{
    post([this, text] {
        if (m_tts)
            m_tts->say(text);
    });
}

void QtSpeechEngine::stop()
{
    post([this] {
        if (m_tts)
            m_tts->stop();
    });
}

int32_t QtSpeechEngine::status()
{
    // Qt's states are small non-negative numbers: never the -1 the tape watches for.
    return m_state;
}

void QtSpeechEngine::settingsDialog(QWidget *owner, const QString &title)
{
    if (!m_created)
        return;
    VoiceSettingsDialog dialog(*this, owner);
    dialog.setWindowTitle(title);
    dialog.exec();
}

bool QtSpeechEngine::speaking() const
{
    return m_state == int(QTextToSpeech::Speaking);
}

QString QtSpeechEngine::engine() const
{
    QString name;
    runAndWait([&] { name = m_tts ? m_tts->engine() : QString(); });
    return name;
}

bool QtSpeechEngine::setEngine(const QString &name)
{
    bool ok = false;
    runAndWait([&] {
        if (!m_tts)
            return;
        if (name == m_tts->engine()) {
            ok = true;
            return;
        }
        const double r = m_tts->rate(), p = m_tts->pitch(), v = m_tts->volume();
        m_tts->stop();
        if (!start(name))
            return;
        preferJapanese();
        m_tts->setRate(r);
        m_tts->setPitch(p);
        m_tts->setVolume(v);
        ok = true;
    });
    return ok;
}

QList<QVoice> QtSpeechEngine::voices() const
{
    QList<QVoice> list;
    runAndWait([&] {
        if (m_tts)
            list = m_tts->availableVoices();
    });
    return list;
}

QVoice QtSpeechEngine::voice() const
{
    QVoice v;
    runAndWait([&] {
        if (m_tts)
            v = m_tts->voice();
    });
    return v;
}

void QtSpeechEngine::setVoice(const QVoice &voice)
{
    post([this, voice] {
        if (m_tts)
            m_tts->setVoice(voice);
    });
}

double QtSpeechEngine::rate() const
{
    double v = 0.0;
    runAndWait([&] { v = m_tts ? m_tts->rate() : 0.0; });
    return v;
}

void QtSpeechEngine::setRate(double rate)
{
    post([this, rate] {
        if (m_tts)
            m_tts->setRate(rate);
    });
}

double QtSpeechEngine::pitch() const
{
    double v = 0.0;
    runAndWait([&] { v = m_tts ? m_tts->pitch() : 0.0; });
    return v;
}

void QtSpeechEngine::setPitch(double pitch)
{
    post([this, pitch] {
        if (m_tts)
            m_tts->setPitch(pitch);
    });
}

double QtSpeechEngine::volume() const
{
    double v = 1.0;
    runAndWait([&] { v = m_tts ? m_tts->volume() : 1.0; });
    return v;
}

void QtSpeechEngine::setVolume(double volume)
{
    post([this, volume] {
        if (m_tts)
            m_tts->setVolume(volume);
    });
}
