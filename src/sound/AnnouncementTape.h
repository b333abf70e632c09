// SPDX-License-Identifier: MIT
#pragma once

#include "core/TapeFile.h"

#include <QString>
#include <cstdint>
#include <vector>

class IResLib;
class ISpeechEngine;
class ITapeHost;
class SoundPlayer;

// The announcement tape: the lines of the route's announcement file, spoken one by one with a
// chime first, moved by the tape buttons of the control panel.
class AnnouncementTape
{
public:
    AnnouncementTape(IResLib &resLib, ISpeechEngine &speech, SoundPlayer &snd, ITapeHost &host);

    void TapeInit();
    void TapeLoad(const QString &Folder, const QString &Route);
    void TapeNext();
    void TapeBack();
    void TapeSpeak(int32_t Pos);
    void TapeStop();
    void TapeAdjust();
    void TapeClose();

    int32_t GetTapePos() const { return TapePos; }
    int32_t GetTapeCount() const { return TapeCount; }
    int16_t GetTapeSndFlag(int32_t Pos) const;
    int16_t GetTapeStepFlag(int32_t Pos) const;
    bool VoiceEnabled() const { return m_voiceEnabled; }
    // Puts the tape on a line without speaking (0..TapeCount), as lining it up with the stop
    // shown does; the next 送り speaks the line after it.
    void setTapePos(int32_t Pos);
    const std::vector<TapeLine> &lines() const { return TapeData; }

    // True when the path names an ordinary file (hidden files count as missing).
    static bool FileExists(const QString &FilePath);

private:
    const TapeLine *line(int32_t Pos) const;
    // The chime for a sound flag: sounds 4..6 for flags 1..3, else none.
    QString flagSound(int32_t Pos);
    bool isVista();
    void engineLost();
    void engineBack();
    // The tooltip of the dark group: why the engine or the file is not there.
    void showProblems();
    static QString fileProblem(const QString &path, const TapeProblem &problem);

    IResLib &m_resLib;
    ISpeechEngine &m_speech;
    SoundPlayer &m_sound;
    ITapeHost &m_host;

    std::vector<TapeLine> TapeData; // rows 1..TapeCount at 0..TapeCount-1
    int32_t TapeCount = 0;
    int32_t TapePos = 0;
    bool m_voiceEnabled = false;
    bool m_engineCreated = false;
    // What the tape last made of the group, for when a lost engine comes back.
    bool m_groupWanted = false;
    QString m_engineProblem;
    QString m_fileProblem;
};
