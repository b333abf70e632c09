// SPDX-License-Identifier: MIT
#pragma once

#include "app/DriveSettings.h"
#include "core/Timetable.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

class Program;
class QAction;
class QActionGroup;
class QPoint;
class QWidget;

// Driving a route as a person would: the route picker, the last route at start, the tape lined
// up with the stop, automatic running, the sound volume and the manual. Its items sit in a block
// of their own on the display's and the control panel's right-button menus; their keys work in
// both windows.
class Drive : public QObject
{
    Q_OBJECT
public:
    explicit Drive(Program &prog);
    ~Drive() override;

    // Hooks the two windows up and, when chosen, sets the last route once they are shown.
    void start();
    // Adds the block of items to a menu being built.
    void addMenuItems(QMenu *menu);
    // A route setting went through (keypad, lists or picker): the route goes on top of the
    // recent ones.
    void routeSet();
    // The quit: the route and stop shown are kept for the next start.
    void atQuit();

    // The route picker.
    void openPicker();
    // Sets the route as 系統 <route> 区間 1 リセット on the keypad does.
    void chooseRoute(const QString &route);
    // The last route and stop again, when chosen; done by start() once the windows show.
    void restoreLastRoute();

    // Puts the tape on the line that belongs to the stop shown.
    void alignTape();

    // Automatic running.
    bool running() const { return m_running; }
    void startRunning();
    // Ends running; `why` tells the state shown afterwards.
    void stopRunning();
    void toggleRunning();
    // One look at the clock; the timer calls it, tests call it after moving a fake clock.
    void tick();
    // The wait at the stop shown before the next step, in real milliseconds.
    int waitAtStopMs() const;
    // A stop every minute of route time without a timetable.
    static constexpr int fixedIntervalSeconds = 60;
    // The shortest real wait, so an announcement is heard before the next one.
    static constexpr int minimumWaitMs = 500;
    // How long past its time a step waits for an announcement still being spoken.
    static constexpr int speechGraceMs = 30000;
    static constexpr int tickMs = 50;
    const std::vector<TimetableRow> &timetable() const { return m_timetable; }

    // The volume of the chimes and stepping sounds, 0..100 %.
    void setVolume(int percent);
    void openVolumeDialog();
    void openManual();

    DriveSettings &settings() { return m_settings; }
    QString settingsPath() const;
    void saveSettings();

    QAction *pickAction = nullptr;
    QAction *runAction = nullptr;
    QAction *alignAction = nullptr;
    QAction *lastRouteAction = nullptr;
    QAction *volumeAction = nullptr;
    QAction *manualAction = nullptr;
    std::vector<QAction *> speedActions; // 1×, 10×, 60×

private:
    void hookPanel();
    void showPanelMenu(const QPoint &pos);
    void manualPress();
    bool tapeInUse() const;
    bool atTerminus() const;
    void loadTimetable();

    enum class Phase
    {
        FollowUp, // the lines of this stop after the one that brought the display here
        Waiting,  // the time at the stop
    };

    Program &prog;
    DriveSettings m_settings;
    QActionGroup *m_speeds = nullptr;
    QPointer<QMenu> m_panelMenu;
    QTimer m_ticker;
    bool m_running = false;
    bool m_busy = false;
    bool m_useTape = false;
    Phase m_phase = Phase::FollowUp;
    qint64 m_deadline = 0;
    std::vector<TimetableRow> m_timetable;
};
