#include "sound/QtSpeechEngine.h"

#include "sound/VoiceSettingsDialog.h"

#include <QTextToSpeech>

QtSpeechEngine::QtSpeechEngine() = default;

QtSpeechEngine::~QtSpeechEngine() = default;

QStringList QtSpeechEngine::engines()
{
    return QTextToSpeech::availableEngines();
}

bool QtSpeechEngine::start(const QString &engineName)
{
    if (engines().isEmpty())
        return false;
    auto tts = engineName.isEmpty() ? std::make_unique<QTextToSpeech>()
                                    : std::make_unique<QTextToSpeech>(engineName);
    if (tts->state() == QTextToSpeech::Error)
        return false;
    m_tts = std::move(tts);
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
    if (m_tts)
        return true;
    if (!start(QString()))
        return false;
    preferJapanese();
    return true;
}

void QtSpeechEngine::release()
{
    if (m_tts)
        m_tts->stop();
    m_tts.reset();
}

void QtSpeechEngine::speak(const QString &text)
{
    if (m_tts)
        m_tts->say(text);
}

void QtSpeechEngine::stop()
{
    if (m_tts)
        m_tts->stop();
}

int32_t QtSpeechEngine::status()
{
    // Qt's states are small non-negative numbers: never the -1 the tape watches for.
    return m_tts ? int32_t(m_tts->state()) : 0;
}

void QtSpeechEngine::settingsDialog(QWidget *owner, const QString &title)
{
    if (!m_tts)
        return;
    VoiceSettingsDialog dialog(*this, owner);
    dialog.setWindowTitle(title);
    dialog.exec();
}

bool QtSpeechEngine::speaking() const
{
    return m_tts && m_tts->state() == QTextToSpeech::Speaking;
}

QString QtSpeechEngine::engine() const
{
    return m_tts ? m_tts->engine() : QString();
}

bool QtSpeechEngine::setEngine(const QString &name)
{
    if (!m_tts)
        return false;
    if (name == m_tts->engine())
        return true;
    const double r = rate(), p = pitch(), v = volume();
    auto previous = std::move(m_tts);
    previous->stop();
    if (!start(name)) {
        m_tts = std::move(previous);
        return false;
    }
    preferJapanese();
    setRate(r);
    setPitch(p);
    setVolume(v);
    return true;
}

QList<QVoice> QtSpeechEngine::voices() const
{
    return m_tts ? m_tts->availableVoices() : QList<QVoice>();
}

QVoice QtSpeechEngine::voice() const
{
    return m_tts ? m_tts->voice() : QVoice();
}

void QtSpeechEngine::setVoice(const QVoice &voice)
{
    if (m_tts)
        m_tts->setVoice(voice);
}

double QtSpeechEngine::rate() const
{
    return m_tts ? m_tts->rate() : 0.0;
}

void QtSpeechEngine::setRate(double rate)
{
    if (m_tts)
        m_tts->setRate(rate);
}

double QtSpeechEngine::pitch() const
{
    return m_tts ? m_tts->pitch() : 0.0;
}

void QtSpeechEngine::setPitch(double pitch)
{
    if (m_tts)
        m_tts->setPitch(pitch);
}

double QtSpeechEngine::volume() const
{
    return m_tts ? m_tts->volume() : 1.0;
}

void QtSpeechEngine::setVolume(double volume)
{
    if (m_tts)
        m_tts->setVolume(volume);
}
