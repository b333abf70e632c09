// SPDX-License-Identifier: MIT
#include "sound/ReadingSpeech.h"

#include "core/KanaReading.h"
#include "core/RubyText.h"

#include <QThread>

// Chooses for each announcement between kana from the analyser and plain text, and holds an
// announcement back while the analyser's dictionary is opened. speak() either passes the text on
// at once or parks it in m_pending and starts the loader thread; loaded() then runs on this
// object's own thread and speaks whatever is still parked. stop() and release() drop the parked
// text. The engine's two availability handlers belong to this object from constructor to
// destructor.
ReadingSpeech::ReadingSpeech(ISpeechEngine &engine, std::shared_ptr<KanaReading> reading)
    : m_engine(engine), m_reading(reading ? std::move(reading) : std::make_shared<KanaReading>())
{
    m_engine.setUnavailableHandler([this] { reportUnavailable(); });
    m_engine.setAvailableAgainHandler([this] { reportAvailableAgain(); });
}

ReadingSpeech::~ReadingSpeech()
{
    // The handlers capture this, and the engine is only borrowed, so they are cleared before this
    // object goes.
    m_engine.setUnavailableHandler({});
    m_engine.setAvailableAgainHandler({});
    if (m_loader) {
        // Opening the dictionary maps a file: it ends in milliseconds.
        m_loader->wait();
        delete m_loader;
    }
}

bool ReadingSpeech::readsKanji(const QString &engineName)
{
    static const QStringList readers = {QStringLiteral("sapi"),   QStringLiteral("winrt"),
                                        QStringLiteral("darwin"), QStringLiteral("macos"),
                                        QStringLiteral("ios"),    QStringLiteral("android")};
    return readers.contains(engineName, Qt::CaseInsensitive);
}

bool ReadingSpeech::readingsWanted() const
{
    switch (m_readings) {
    case VoiceChoices::Readings::Always:
        return true;
    case VoiceChoices::Readings::Never:
        return false;
    case VoiceChoices::Readings::Auto:
        break;
    }
    // Auto goes by the engine's name: "SAPI" matches whatever its case, while an unknown or empty
    // name counts as unable to read kanji.
    return !readsKanji(m_engine.engineName());
}

bool ReadingSpeech::create()
{
    return m_engine.create();
}

void ReadingSpeech::release()
{
    m_hasPending = false;
    m_engine.release();
}

QString ReadingSpeech::prepared(const QString &text) const
{
    return readingsWanted() ? m_reading->speakable(text) : RubyText::plain(text);
}

void ReadingSpeech::speak(const QString &text)
{
    // A failed load counts as tried too, so only announcements made before the first load ends are
    // held back.
    if (!readingsWanted() || analyserTried()) {
        m_hasPending = false;
        m_engine.speak(prepared(text));
        return;
    }
    // With "A" parked and "B" arriving during the load, only "B" is spoken.
    m_pending = text;
    m_hasPending = true;
    startLoading();
}

void ReadingSpeech::startLoading()
{
    if (m_state != State::NotLoaded)
        return;
    m_state = State::Loading;
    // Written by the loader before it finishes and read only after its finished signal, so the
    // pair needs no lock.
    auto result = std::make_shared<std::pair<bool, QString>>();
    m_loader = QThread::create([reading = m_reading, result] {
        QString problem;
        result->first = reading->open(&problem);
        result->second = problem;
    });
    m_loader->setObjectName(QStringLiteral("readings"));
    connect(m_loader, &QThread::finished, this,
            [this, result] { loaded(result->first, result->second); });
    m_loader->start(QThread::LowPriority);
}

void ReadingSpeech::loaded(bool ok, const QString &problem)
{
    m_state = ok ? State::Ready : State::Missing;
    m_problem = ok ? QString() : problem;
    // A stop() during the load has cleared the flag: the analyser is still noted as tried, but
    // nothing is spoken.
    if (m_hasPending) {
        m_hasPending = false;
        m_engine.speak(prepared(m_pending));
    }
}

void ReadingSpeech::stop()
{
    m_hasPending = false;
    m_engine.stop();
}

int32_t ReadingSpeech::status()
{
    return m_engine.status();
}

void ReadingSpeech::settingsDialog(QWidget *owner, const QString &title)
{
    m_engine.settingsDialog(owner, title);
}

bool ReadingSpeech::speaking() const
{
    // Parked text counts as speaking, so a caller does not take the wait for the analyser as the
    // end of the announcement.
    return m_hasPending || m_engine.speaking();
}

QString ReadingSpeech::engineName() const
{
    return m_engine.engineName();
}

void ReadingSpeech::useChoicesFile(const QString &path)
{
    m_readings = VoiceChoices::load(path).readings;
    m_engine.useChoicesFile(path);
}
