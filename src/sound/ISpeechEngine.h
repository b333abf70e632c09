// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// The text-to-speech engine of the announcement tape. Speech runs in the engine's background.
class ISpeechEngine
{
public:
    virtual ~ISpeechEngine() = default;

    // Creates the engine; false when none is installed or it cannot start.
    virtual bool create() = 0;
    // Releases the engine; later calls do nothing until create() again.
    virtual void release() = 0;
    // Starts speaking and returns at once.
    virtual void speak(const QString &text) = 0;
    // Ends any speech in progress.
    virtual void stop() = 0;
    // The engine's status value; -1 means the engine is in trouble (ours never report -1).
    virtual int32_t status() = 0;
    // Shows the voice settings, modal to owner.
    virtual void settingsDialog(QWidget *owner, const QString &title) = 0;
    // True while speech is in progress.
    virtual bool speaking() const = 0;
    // The engine's name ("speechd", "sapi", ...); empty while it is not known.
    virtual QString engineName() const { return {}; }
    // The file the voice choices are kept in between runs; read now, written when they change.
    virtual void useChoicesFile(const QString &path) { (void)path; }

    // Called when the engine turns out to be unreachable after create() succeeded: it failed
    // to start, stopped answering or its server went away. Every later call then does nothing,
    // until the available-again handler runs.
    void setUnavailableHandler(std::function<void()> handler)
    {
        m_onUnavailable = std::move(handler);
    }
    // Called when an engine that was reported unavailable has reached a server again.
    void setAvailableAgainHandler(std::function<void()> handler)
    {
        m_onAvailableAgain = std::move(handler);
    }

protected:
    void reportUnavailable()
    {
        if (m_onUnavailable)
            m_onUnavailable();
    }
    void reportAvailableAgain()
    {
        if (m_onAvailableAgain)
            m_onAvailableAgain();
    }

private:
    std::function<void()> m_onUnavailable;
    std::function<void()> m_onAvailableAgain;
};
