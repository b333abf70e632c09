// SPDX-License-Identifier: MIT
#pragma once

#include "sound/ISpeechEngine.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Records what the tape asks of the engine: "create", "release", "speak <text>", "stop",
// "status", "dialog <title>". Speech lasts until stop() or finishSpeech().
class FakeSpeechEngine : public ISpeechEngine
{
public:
    bool create() override
    {
        log << QStringLiteral("create");
        created = createResult;
        return createResult;
    }
    void release() override
    {
        log << QStringLiteral("release");
        if (onRelease)
            onRelease();
        created = false;
        speaking_ = false;
    }
    void speak(const QString &text) override
    {
        log << QStringLiteral("speak ") + text;
        spoken << text;
        speaking_ = true;
    }
    void stop() override
    {
        log << QStringLiteral("stop");
        speaking_ = false;
    }
    int32_t status() override
    {
        log << QStringLiteral("status");
        return statusValue;
    }
    void settingsDialog(QWidget *owner, const QString &title) override
    {
        log << QStringLiteral("dialog ") + title;
        dialogOwner = owner;
    }
    bool speaking() const override { return speaking_; }
    void useChoicesFile(const QString &path) override
    {
        choicesFile = path;
        choicesBeforeCreate = !log.contains(QStringLiteral("create"));
    }

    void finishSpeech() { speaking_ = false; }
    // The engine stops answering, as a speech server that has hung.
    void becomeUnavailable() { reportUnavailable(); }
    // Its server is back.
    void becomeAvailable() { reportAvailableAgain(); }

    bool createResult = true;
    bool created = false;
    int32_t statusValue = 0;
    QStringList log;
    QStringList spoken;
    QWidget *dialogOwner = nullptr;
    QString choicesFile;
    bool choicesBeforeCreate = false;
    std::function<void()> onRelease; // runs inside release()

private:
    bool speaking_ = false;
};
