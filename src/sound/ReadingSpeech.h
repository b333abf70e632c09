// SPDX-License-Identifier: MIT
#pragma once

#include "sound/ISpeechEngine.h"
#include "sound/VoiceChoices.h"

#include <QObject>
#include <QString>
#include <memory>

class KanaReading;
class QThread;

// Stands between the tape and the speech engine and gives the engine what it can say: for an
// engine that cannot read kanji (espeak-ng behind speech-dispatcher), the announcement in kana
// from the analyser; for one that can, the text as written. Either way the reading notation
// (RubyText) never reaches the engine as text. The analyser is loaded on a thread of its own
// at the first announcement that needs it; that announcement waits for it, the windows do not.
class ReadingSpeech : public QObject, public ISpeechEngine
{
public:
    explicit ReadingSpeech(ISpeechEngine &engine, std::shared_ptr<KanaReading> reading = {});
    ~ReadingSpeech() override;

    bool create() override;
    void release() override;
    void speak(const QString &text) override;
    void stop() override;
    int32_t status() override;
    void settingsDialog(QWidget *owner, const QString &title) override;
    bool speaking() const override;
    QString engineName() const override;
    void useChoicesFile(const QString &path) override;

    VoiceChoices::Readings readings() const { return m_readings; }
    void setReadings(VoiceChoices::Readings readings) { m_readings = readings; }
    // True when the text is handed over in kana under the current choice and engine.
    bool readingsWanted() const;
    // Engines known to read kanji themselves (Windows' and Apple's Japanese voices).
    static bool readsKanji(const QString &engineName);

    // False until the first announcement that needs the analyser has had it loaded.
    bool analyserTried() const { return m_state == State::Ready || m_state == State::Missing; }
    bool analyserReady() const { return m_state == State::Ready; }
    // Why the analyser is not there; empty while it is or has not been tried.
    QString analyserProblem() const { return m_problem; }

private:
    enum class State
    {
        NotLoaded,
        Loading,
        Ready,
        Missing
    };
    void startLoading();
    void loaded(bool ok, const QString &problem);
    QString prepared(const QString &text) const;

    ISpeechEngine &m_engine;
    std::shared_ptr<KanaReading> m_reading;
    VoiceChoices::Readings m_readings = VoiceChoices::Readings::Auto;
    State m_state = State::NotLoaded;
    QString m_problem;
    QThread *m_loader = nullptr;
    // The announcement waiting for the analyser; a stop or a newer one replaces it.
    QString m_pending;
    bool m_hasPending = false;
};
