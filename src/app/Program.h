// SPDX-License-Identifier: MIT
#pragma once

#include "core/PanelModel.h"
#include "platform/UserMessages.h"

#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class IResLib;
class IClock;
class IPictureLoader;
class IShellOpen;
class IMediaDevice;
class ISpeechEngine;

class DataIo;
class SoundPlayer;
class AnnouncementTape;
class SettingsFile;
class PanelCells;
class TapeHost;
class SettingsHost;
class SettingsApplier;
class DisplayWindow;
class ControlPanel;
class OptionsWindow;
class Drive;

// The platform services the program runs on. main() passes the Qt ones; tests pass fakes.
struct Services
{
    IResLib &resLib;
    IClock &clock;
    IPictureLoader &pictures;
    IShellOpen &shell;
    IMediaDevice &media;
    ISpeechEngine &speech;
    // Full path of the executable: its base name is the panel model and names the settings
    // file and the sound channels; its folder holds the settings file.
    QString executablePath;
};

// Owns the modules and the three windows. A window is created at its first use and its load
// step runs then, as the start-up order expects. No globals: everything reaches the others
// through the reference it was made with.
class Program
{
public:
    // modelName is the model given by --model (rk24, rk40, rklcd); empty: the executable's base
    // name chooses it. When given, the settings file and the display settings are named after
    // the model.
    explicit Program(Services services, QString modelName = {});
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The whole start-up order: makes the display window, the options window and the control
    // panel, places them, loads the settings and shows the display. First takes the lock beside
    // the settings file: when another running copy holds it, says so and ends at once
    // (startRefused), before anything is read or could be written.
    void start();
    // Told the name of each start-up step once it has run; tests follow the order with it.
    std::function<void(const QString &step)> startupStepDone;
    bool startRefused() const { return m_startRefused; }
    // Lets the settings file's lock go early, for an exit that skips the destructors.
    void releaseSettingsLock();

    Services &services() { return m_services; }
    QString exeBaseName() const;
    QString exeFolder() const;
    // The panel model this run shows, and the name the title, the settings file and the display
    // settings go by: the --model name when one was given, else the executable's base name.
    const PanelModel &model() const { return m_model; }
    QString baseName() const;

    DataIo &dataIo();
    SoundPlayer &sound();
    AnnouncementTape &tape();
    SettingsFile &settingsFile();
    // The settings file's record read into the windows at start-up and gathered at quit.
    SettingsApplier &settings();
    // Every message to the user goes through here; tests answer it.
    UserMessages &messages() { return m_messages; }
    PanelCells &panelCells();

    DisplayWindow &displayWindow();
    ControlPanel &controlPanel();
    OptionsWindow &optionsWindow();
    // Picker, automatic running and the other driving aids (made with the windows).
    Drive &drive();

    // True once the window exists (some actions apply only to a window that exists).
    bool hasControlPanel() const { return m_controlPanel != nullptr; }
    bool hasOptionsWindow() const { return m_optionsWindow != nullptr; }

    // Ends the program at once: the windows close and no further handlers run.
    void quit();
    bool quitRequested() const { return m_quitRequested; }

private:
    Services m_services;
    QString m_modelName;
    PanelModel m_model;
    UserMessages m_messages;
    std::unique_ptr<DataIo> m_dataIo;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<TapeHost> m_tapeHost; // before the tape, which keeps a reference to it
    std::unique_ptr<AnnouncementTape> m_tape;
    std::unique_ptr<SettingsHost> m_settingsHost; // before the modules and windows that use it
    std::unique_ptr<SettingsFile> m_settingsFile;
    std::unique_ptr<SettingsApplier> m_settings;
    std::unique_ptr<PanelCells> m_panelCells;
    std::unique_ptr<DisplayWindow> m_displayWindow;
    std::unique_ptr<ControlPanel> m_controlPanel;
    std::unique_ptr<OptionsWindow> m_optionsWindow;
    std::unique_ptr<Drive> m_drive;
    bool m_quitRequested = false;
    bool m_startRefused = false;
    std::unique_ptr<QLockFile> m_settingsLock;

    bool lockSettings();
};
