// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/Drive.h"
#include "app/PanelCells.h"
#include "app/ScreenPlacement.h"
#include "app/SettingsApplier.h"
#include "app/SettingsHost.h"
#include "app/TapeHost.h"
#include "core/DataIo.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "sound/AnnouncementTape.h"
#include "sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

Program::Program(Services services, QString modelName)
    : m_services(std::move(services)), m_modelName(std::move(modelName))
{
    // main() refuses an unknown --model before it gets here; one that slips through runs rk24.
    m_model = m_modelName.isEmpty() ? PanelModel::forExecutable(exeBaseName())
                                    : PanelModel::named(m_modelName).value_or(PanelModel());
    m_dataIo = std::make_unique<DataIo>();
    m_sound = std::make_unique<SoundPlayer>(m_services.media, m_services.clock, exeBaseName());
    m_tapeHost = std::make_unique<TapeHost>(*this);
    m_tape = std::make_unique<AnnouncementTape>(m_services.resLib, m_services.speech, *m_sound,
                                                *m_tapeHost);
    m_settingsHost = std::make_unique<SettingsHost>(*this);
    m_settingsFile = std::make_unique<SettingsFile>(m_messages, exeFolder(), baseName());
    m_settings = std::make_unique<SettingsApplier>(*this);
    m_panelCells = std::make_unique<PanelCells>(*this);
    m_services.media.setServerHandler(
        [this](bool lost) { controlPanel().setSoundServerLost(lost); });
}

// The windows go first: their destructors may still reach the modules.
Program::~Program()
{
    m_services.media.setServerHandler({});
    m_drive.reset();
    m_optionsWindow.reset();
    m_controlPanel.reset();
    m_displayWindow.reset();
}

void Program::start()
{
    if (!lockSettings()) {
        m_startRefused = true;
        m_quitRequested = true;
        return;
    }
    DisplayWindow &form = displayWindow();
    const auto step = [this](const char *name, const std::function<void()> &run) {
        run();
        if (startupStepDone)
            startupStepDone(QLatin1String(name));
    };
    step("close sounds", [this] { sound().CloseAllSnd(); });
    step("clear cells", [this] { panelCells().clearFareCells(); });
    step("model properties", [this] { panelCells().InitModelProp(); });
    step("options window", [this] { optionsWindow(); });
    step("control panel", [this] {
        ControlPanel &panel = controlPanel();
        panel.show();
        panel.raise();
    });
    step("place windows", [&form] { form.placeAtStart(); });
    step("display region", [&form] { form.setSquareRegion(); });
    step("settings file", [this] { settings().load(); });
    step("display settings", [&form] { form.loadDisplaySettings(); });
    // Whatever place the settings gave, both windows start on a screen of this run.
    step("keep on screen", [this, &form] {
        ScreenPlacement::keepOnScreen(&controlPanel());
        ScreenPlacement::keepOnScreen(&form);
    });
    if (m_quitRequested)
        return;
    step("show display", [&form] { form.show(); });
    step("drive", [this] { drive().start(); });
}

// Two copies on one settings file would each write it at their quit, and the last one would
// silently win. The lock is a file beside it naming the process that holds it; one left by a
// program that was killed names a process that no longer runs and is taken over. Where no lock
// can be made at all (a read-only folder) the program runs as before.
bool Program::lockSettings()
{
    const QString settings = m_settingsFile->settingsPath();
    QDir().mkpath(QFileInfo(settings).absolutePath());
    auto lock = std::make_unique<QLockFile>(settings + QStringLiteral(".lock"));
    // However long the other copy has been running, its lock holds.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_settingsLock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true;
    m_messages({QStringLiteral("このルミカドは既に起動しています。\n"
                               "同じ設定ファイルを使うルミカドは一つだけ起動できます。"
                               "起動中のルミカドをお使いください。\n\n"
                               "設定ファイル: %1")
                    .arg(QDir::toNativeSeparators(settings)),
                QStringLiteral("ルミカドVer4"), MessageRequest::Ok, MessageRequest::Critical});
    return false;
}

void Program::releaseSettingsLock()
{
    m_settingsLock.reset();
}

QString Program::exeBaseName() const
{
    return QFileInfo(m_services.executablePath).completeBaseName();
}

QString Program::baseName() const
{
    return m_modelName.isEmpty() ? exeBaseName() : m_model.name();
}

QString Program::exeFolder() const
{
    return QFileInfo(m_services.executablePath).absolutePath();
}

DataIo &Program::dataIo()
{
    return *m_dataIo;
}

SoundPlayer &Program::sound()
{
    return *m_sound;
}

AnnouncementTape &Program::tape()
{
    return *m_tape;
}

SettingsFile &Program::settingsFile()
{
    return *m_settingsFile;
}

SettingsApplier &Program::settings()
{
    return *m_settings;
}

PanelCells &Program::panelCells()
{
    return *m_panelCells;
}

// Each window is made at its first use and its load step runs then. The pointer is set before
// the load step, so a load step that reaches its own window (or one that reaches back) finds it.
DisplayWindow &Program::displayWindow()
{
    if (!m_displayWindow)
        m_displayWindow = std::make_unique<DisplayWindow>(*this);
    return *m_displayWindow;
}

ControlPanel &Program::controlPanel()
{
    if (!m_controlPanel) {
        m_controlPanel = std::make_unique<ControlPanel>(*this);
        m_controlPanel->Form_Load();
    }
    return *m_controlPanel;
}

OptionsWindow &Program::optionsWindow()
{
    if (!m_optionsWindow) {
        m_optionsWindow =
            std::make_unique<OptionsWindow>(m_services.resLib, m_services.clock, m_services.shell,
                                            *m_settingsHost, m_messages, m_model);
        m_optionsWindow->Form_Load();
    }
    return *m_optionsWindow;
}

Drive &Program::drive()
{
    if (!m_drive)
        m_drive = std::make_unique<Drive>(*this);
    return *m_drive;
}

void Program::quit()
{
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    // Hidden, not closed: closing the control panel would ask the quit question again.
    if (m_optionsWindow)
        m_optionsWindow->hide();
    if (m_controlPanel)
        m_controlPanel->hide();
    if (m_displayWindow)
        m_displayWindow->hide();
    // Leaves every running event loop, nested ones included.
    QCoreApplication::exit(0);
}
