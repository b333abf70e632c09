#pragma once

#include "sound/ISpeechEngine.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QVoice>
#include <memory>

class QTextToSpeech;

// Speech through Qt TextToSpeech (speech-dispatcher on Linux). A Japanese voice is chosen when
// the engine has one. The voice settings live here while the program runs.
class QtSpeechEngine : public ISpeechEngine
{
public:
    QtSpeechEngine();
    ~QtSpeechEngine() override;

    bool create() override;
    void release() override;
    void speak(const QString &text) override;
    void stop() override;
    int32_t status() override;
    void settingsDialog(QWidget *owner, const QString &title) override;
    bool speaking() const override;

    // What the settings dialog edits. All of these do nothing without an engine.
    bool created() const { return m_tts != nullptr; }
    static QStringList engines();
    QString engine() const;
    // Switches to another engine, keeping rate, pitch and volume. False when it cannot start.
    bool setEngine(const QString &name);
    QList<QVoice> voices() const;
    QVoice voice() const;
    void setVoice(const QVoice &voice);
    double rate() const;
    void setRate(double rate);
    double pitch() const;
    void setPitch(double pitch);
    double volume() const;
    void setVolume(double volume);

private:
    bool start(const QString &engineName);
    void preferJapanese();

    std::unique_ptr<QTextToSpeech> m_tts;
};
