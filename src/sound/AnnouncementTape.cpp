// SPDX-License-Identifier: MIT
#include "sound/AnnouncementTape.h"

#include "core/PathUtil.h"
#include "platform/IResLib.h"
#include "sound/ISpeechEngine.h"
#include "sound/ITapeHost.h"
#include "sound/SoundPlayer.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace {

// Steps through a route's announcement lines and has the engine speak them, after a chime if one
// applies. TapeInit() comes first: it connects the engine's handlers and sets m_engineCreated,
// without which speaking, stopping and the voice dialog do nothing. TapeLoad() then replaces the
// table and rewinds. Whether the tape group is lit depends on two states kept apart, the engine
// being reachable (m_voiceEnabled) and the tape being loaded (m_groupWanted), so that one can fail
// and recover without losing the other.
const QString vistaName = QStringLiteral("Windows Vista");
const QString chimeForward = QStringLiteral("S3");
const QString chimeBack = QStringLiteral("S2");
const QString unavailable = QStringLiteral("音合使用不可");
const QString engineMissing =
    QStringLiteral("音声合成エンジンがありません（speech-dispatcher と音声を入れてください）");
const QString engineUnreachable = QStringLiteral(
    "音声合成エンジンに接続できません（speech-dispatcher が動いていないか、応答しません）");

} // namespace

AnnouncementTape::AnnouncementTape(IResLib &resLib, ISpeechEngine &speech, SoundPlayer &snd,
                                   ITapeHost &host)
    : m_resLib(resLib), m_speech(speech), m_sound(snd), m_host(host)
{
}

bool AnnouncementTape::isVista()
{
    return m_resLib.GetOsInfo() == vistaName;
}

void AnnouncementTape::TapeInit()
{
    m_speech.setUnavailableHandler([this] { engineLost(); });
    m_speech.setAvailableAgainHandler([this] { engineBack(); });
    // On Vista the engine is not even tried, and the group goes dark without a reason in its
    // tooltip.
    if (!isVista() && m_speech.create()) {
        // Stays set while the engine is merely lost; engineBack() needs it to tell a lost engine
        // from a closed one.
        m_engineCreated = true;
        m_groupWanted = true;
        m_host.setTapeGroup(true, QStringLiteral("音合使用可"));
        m_voiceEnabled = true;
        return;
    }
    m_voiceEnabled = false;
    m_host.setTapeGroup(false, unavailable);
    if (!isVista()) {
        m_engineProblem = engineMissing;
        showProblems();
    }
}

// An engine that cannot be reached is the engine that could not be made: the group goes dark
// with its caption saying so, without a message; the tooltip says why. So it stays until the
// engine reaches a server again.
void AnnouncementTape::engineLost()
{
    if (!m_voiceEnabled)
        return;
    m_voiceEnabled = false;
    m_host.setTapeGroup(false, unavailable);
    m_engineProblem = engineUnreachable;
    showProblems();
}

void AnnouncementTape::showProblems()
{
    QStringList parts;
    if (!m_engineProblem.isEmpty())
        parts << m_engineProblem;
    if (!m_fileProblem.isEmpty())
        parts << m_fileProblem;
    m_host.setTapeGroupToolTip(parts.join(QLatin1Char('\n')));
}

QString AnnouncementTape::fileProblem(const QString &path, const TapeProblem &problem)
{
    QString where;
    if (problem.line > 0)
        where = problem.field > 0
                    ? QStringLiteral("%1 行目 %2 項目: ").arg(problem.line).arg(problem.field)
                    : QStringLiteral("%1 行目: ").arg(problem.line);
    // The three texts go in with one arg() call, so a "%2" inside the path is not taken for a
    // place marker.
    return QStringLiteral("放送データ %1 を読めません（%2%3）")
        .arg(QDir::toNativeSeparators(path), where, problem.message);
}

// The group comes back as the tape left it, unless the display is erased meanwhile.
void AnnouncementTape::engineBack()
{
    // A report that arrives after TapeClose() must not light the group again.
    if (m_voiceEnabled || !m_engineCreated)
        return;
    m_voiceEnabled = true;
    m_host.setTapeGroup(m_groupWanted && !m_host.displayErased(), QStringLiteral("音合使用可"));
    m_engineProblem.clear();
    showProblems();
}

void AnnouncementTape::TapeLoad(const QString &Folder, const QString &Route)
{
    if (isVista())
        return;

    // The file is read whole into a new table first, so a broken file leaves the previous
    // route's tape as it was instead of a half-filled one.
    const QString path = TapeFile::findFile(Folder, Route);
    TapeParse parsed = path.isEmpty() ? TapeParse{} : TapeFile::read(path);
    if (path.isEmpty() || !parsed.ok()) {
        // Noted even while the engine is lost, so that engineBack() does not light the group for a
        // tape that failed to load.
        m_groupWanted = false;
        m_host.setTapeGroupEnabled(false);
        m_fileProblem =
            path.isEmpty()
                ? QStringLiteral("放送データ %1 がありません")
                      .arg(QDir::toNativeSeparators(Folder + Route + QStringLiteral("tp.csv")))
                : fileProblem(path, *parsed.error);
        showProblems();
        return;
    }
    m_groupWanted = true;
    m_fileProblem.clear();
    showProblems();

    TapeData = std::move(parsed.lines);
    TapeCount = parsed.lineCount;
    TapePos = 0;
    if (m_voiceEnabled) {
        m_host.setTapeGroupEnabled(true);
        m_host.setTapeButtonsEnabled(true);
    }
}

const TapeLine *AnnouncementTape::line(int32_t Pos) const
{
    if (Pos < 1 || Pos > TapeCount)
        return nullptr;
    // Counted lines past the last record (blank lines) hold nothing.
    static const TapeLine emptyLine;
    // With 5 counted lines and 3 records, position 3 is the last record, 4 and 5 give the empty
    // line, and 0 and 6 give null.
    return size_t(Pos) <= TapeData.size() ? &TapeData[size_t(Pos) - 1] : &emptyLine;
}

int16_t AnnouncementTape::GetTapeSndFlag(int32_t Pos) const
{
    const TapeLine *l = line(Pos);
    return l ? l->SndFlag : int16_t(0);
}

int16_t AnnouncementTape::GetTapeStepFlag(int32_t Pos) const
{
    const TapeLine *l = line(Pos);
    return l ? l->StepFlag : int16_t(0);
}

QString AnnouncementTape::flagSound(int32_t Pos)
{
    const int16_t flag = GetTapeSndFlag(Pos);
    if (flag >= 1 && flag <= 3)
        return m_host.chimePath(flag);
    return {};
}

void AnnouncementTape::TapeNext()
{
    ++TapePos;
    // At the end the position stays on the last line, with no chime and no speech.
    if (TapePos > TapeCount) {
        TapePos = TapeCount;
        return;
    }
    // chimeAlways() overrides the line's flag only when going forward; TapeBack() goes by the flag
    // alone.
    const QString chime = m_host.chimeAlways() ? m_host.chimePath(0) : flagSound(TapePos);
    if (!chime.isEmpty())
        m_sound.PlaySnd(chime, chimeForward, m_host.chimeSync() ? -1 : 0, 0);
    TapeSpeak(TapePos);
}

void AnnouncementTape::TapeBack()
{
    --TapePos;
    if (TapePos < 1) {
        TapePos = 1;
        return;
    }
    const QString chime = flagSound(TapePos);
    if (!chime.isEmpty())
        m_sound.PlaySnd(chime, chimeBack, m_host.chimeSync() ? -1 : 0, 0);
    TapeSpeak(TapePos);
}

void AnnouncementTape::setTapePos(int32_t Pos)
{
    TapePos = std::clamp<int32_t>(Pos, 0, TapeCount);
}

void AnnouncementTape::TapeSpeak(int32_t Pos)
{
    const TapeLine *l = line(Pos);
    if (!m_engineCreated || !l)
        return;
    // The line being spoken is cut off first, so that quick presses of the buttons do not leave
    // announcements waiting behind one another.
    m_speech.stop();
    m_speech.speak(l->TapeText);
    if (m_speech.status() == -1)
        m_speech.stop();
}

void AnnouncementTape::TapeStop()
{
    if (m_engineCreated)
        m_speech.stop();
}

void AnnouncementTape::TapeAdjust()
{
    if (m_engineCreated)
        m_speech.settingsDialog(m_host.dialogOwner(), QStringLiteral("音声の調節"));
}

void AnnouncementTape::TapeClose()
{
    if (m_engineCreated)
        m_speech.release();
    // Makes a second TapeClose() harmless and turns later calls to speak, stop or open the voice
    // dialog into no-ops.
    m_engineCreated = false;
}

bool AnnouncementTape::FileExists(const QString &FilePath)
{
    return !FilePath.isEmpty() && PathUtil::isOrdinaryFile(FilePath);
}
