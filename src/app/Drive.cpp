// SPDX-License-Identifier: MIT
// Driving a route as a person would: picker, last route, tape lined up, automatic running,
// volume and the manual. Kept apart from the windows' own code; the windows call in at a few
// points (their menus, a route set, the quit).
#include "app/Drive.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/RoutePicker.h"
#include "app/widgets/BackColorButton.h"
#include "core/DataIo.h"
#include "core/PathUtil.h"
#include "core/StopTape.h"
#include "platform/IClock.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "sound/AnnouncementTape.h"
#include "sound/IMediaDevice.h"
#include "sound/ISpeechEngine.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTextBrowser>
#include <QVBoxLayout>

// The manual is built into the static library; its resource is registered by hand.
static void initManualResource()
{
    // Q_INIT_RESOURCE declares its function where it is expanded, so it has to stay in a function
    // outside any namespace. Without the call openManual finds no :/manual-ja.md and shows an
    // empty page.
    Q_INIT_RESOURCE(manual);
}

// Builds the actions and applies the loaded settings, but touches neither window; start() does
// that.
Drive::Drive(Program &prog) : prog(prog)
{
    initManualResource();
    // Has to come before the actions and the volume, which take their first state from m_settings.
    m_settings = DriveSettings::load(settingsPath());

    pickAction = new QAction(QStringLiteral("系統の一覧..."), this);
    pickAction->setShortcut(QKeySequence(Qt::Key_F2));
    // Dialogs open once the menu that chose them has closed: a modal loop inside the menu's own
    // handler would outlive the menu.
    connect(pickAction, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &Drive::openPicker); });

    runAction = new QAction(QStringLiteral("自動運行"), this);
    runAction->setCheckable(true);
    runAction->setShortcut(QKeySequence(Qt::Key_F5));
    // The check mark follows the state: a refused start leaves it clear.
    connect(runAction, &QAction::triggered, this, [this] {
        // Qt has already flipped the mark when triggered arrives, so it is put back to the real
        // state first; startRunning or stopRunning then sets it. setChecked does not emit
        // triggered, so this does not call itself.
        runAction->setChecked(m_running);
        toggleRunning();
    });

    m_speeds = new QActionGroup(this);
    // A loaded speed other than these three leaves every item unchecked, yet waitAtStopMs still
    // divides by it.
    for (int speed : {1, 10, 60}) {
        QAction *a = new QAction(speed == 1 ? QStringLiteral("等速（実時間）")
                                            : QStringLiteral("%1倍速").arg(speed),
                                 this);
        a->setCheckable(true);
        a->setChecked(m_settings.speed == speed);
        a->setActionGroup(m_speeds);
        // The new speed counts from the next wait on; a deadline already set in tick() stays as it
        // is.
        connect(a, &QAction::triggered, this, [this, speed] {
            m_settings.speed = speed;
            saveSettings();
        });
        speedActions.push_back(a);
    }

    alignAction = new QAction(QStringLiteral("放送を停留所に合わせる"), this);
    alignAction->setShortcut(QKeySequence(Qt::Key_F6));
    connect(alignAction, &QAction::triggered, this, &Drive::alignTape);

    lastRouteAction = new QAction(QStringLiteral("前回の系統で起動"), this);
    lastRouteAction->setCheckable(true);
    lastRouteAction->setChecked(m_settings.lastRouteAtStart);
    // toggled also fires on setChecked, so it is connected after the loaded value is set;
    // otherwise each start would write the settings file.
    connect(lastRouteAction, &QAction::toggled, this, [this](bool on) {
        m_settings.lastRouteAtStart = on;
        saveSettings();
    });

    volumeAction = new QAction(QStringLiteral("音量..."), this);
    connect(volumeAction, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &Drive::openVolumeDialog); });

    manualAction = new QAction(QStringLiteral("使い方"), this);
    manualAction->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manualAction, &QAction::triggered, this, &Drive::openManual);

    // Only the interval is set here; startRunning starts the ticker and stopRunning stops it.
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &Drive::tick);

    // The settings hold percent and the device takes a fraction: 80 becomes 0.8.
    prog.services().media.setVolume(m_settings.volume / 100.0);
}

Drive::~Drive() = default;

QString Drive::settingsPath() const
{
    return DriveSettings::pathBeside(prog.settingsFile().settingsPath());
}

// A failed save is only reported; m_settings keeps the new values, so the next save tries them
// again. The message goes without a parent when there is no control panel.
void Drive::saveSettings()
{
    const QString failure = DriveSettings::save(settingsPath(), m_settings);
    if (!failure.isEmpty())
        prog.messages()({failure, QStringLiteral("ルミカドVer4"), MessageRequest::Ok,
                         MessageRequest::NoIcon,
                         prog.hasControlPanel() ? &prog.controlPanel() : nullptr});
}

// Both windows must exist by now. They share the same QAction objects, so a key does the same in
// either and the check marks cannot differ.
void Drive::start()
{
    const QList<QAction *> keyed{pickAction, runAction, alignAction, manualAction};
    prog.displayWindow().addActions(keyed);
    prog.controlPanel().addActions(keyed);
    hookPanel();
    if (m_settings.lastRouteAtStart && !m_settings.lastRoute.isEmpty())
        QTimer::singleShot(0, this, &Drive::restoreLastRoute);
}

// The menu does not take ownership of the actions, so it can be deleted and built again while they
// live on with Drive. Only the speed submenu belongs to it.
void Drive::addMenuItems(QMenu *menu)
{
    menu->addSeparator();
    menu->addAction(pickAction);
    menu->addAction(runAction);
    QMenu *speeds = menu->addMenu(QStringLiteral("自動運行の速さ"));
    for (QAction *a : speedActions)
        speeds->addAction(a);
    menu->addAction(alignAction);
    menu->addAction(lastRouteAction);
    menu->addAction(volumeAction);
    menu->addAction(manualAction);
}

// Every press of the panel's own controls is the user taking over: running pauses at the stop
// shown. Running itself calls the handlers, not the buttons, so it never pauses itself.
void Drive::hookPanel()
{
    ControlPanel &controlPanel = prog.controlPanel();
    // findChildren takes the buttons that exist at this moment, at any depth; one created later
    // would not pause running.
    for (QAbstractButton *button : controlPanel.findChildren<QAbstractButton *>())
        // On the press, before the button's own handler runs: a route setting's lamp test must
        // not see running go on.
        connect(button, &QAbstractButton::pressed, this, &Drive::manualPress);
    // itemClicked comes from the mouse only, so a list row selected by code does not pause
    // running.
    for (QListWidget *list : controlPanel.findChildren<QListWidget *>())
        connect(list, &QListWidget::itemClicked, this, &Drive::manualPress);
    controlPanel.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&controlPanel, &QWidget::customContextMenuRequested, this, &Drive::showPanelMenu);
}

void Drive::showPanelMenu(const QPoint &pos)
{
    ControlPanel &controlPanel = prog.controlPanel();
    // The preview pane has a menu of its own.
    if (controlPanel.onTicketPreview(pos))
        return;
    // The last menu goes when the next one opens, as the display's does.
    delete m_panelMenu;
    // m_panelMenu is a QPointer: had the panel already destroyed the menu, the delete above would
    // get null and do nothing.
    m_panelMenu = new QMenu(&controlPanel);
    addMenuItems(m_panelMenu);
    // popup returns at once, so the menu has to outlive this function and cannot be a local.
    m_panelMenu->popup(controlPanel.mapToGlobal(pos));
}

void Drive::manualPress()
{
    if (m_running)
        stopRunning();
}

void Drive::routeSet()
{
    const ControlPanel &controlPanel = prog.controlPanel();
    // Going through int gives the plain decimal form that loadTimetable and atQuit use too.
    // Nothing is saved here; the list reaches the file with the next saveSettings, at the latest
    // in atQuit.
    m_settings.remember(QString::number(controlPanel.route().KeitoNo().toInt()));
    loadTimetable();
}

// With no route that can be stepped, the last route, section and stop of the earlier session are
// kept. The save happens either way.
void Drive::atQuit()
{
    stopRunning();
    const ControlPanel &controlPanel = prog.controlPanel();
    if (controlPanel.canStep()) {
        m_settings.lastRoute = QString::number(controlPanel.route().KeitoNo().toInt());
        m_settings.lastSection = controlPanel.route().KukanNo();
        m_settings.lastStop = controlPanel.route().stop();
    }
    saveSettings();
}

void Drive::openPicker()
{
    ControlPanel &controlPanel = prog.controlPanel();
    // While the display is erased the route entry is closed, and so is the picker.
    if (!controlPanel.routeEntryOpen())
        return;
    // The dialog runs its own event loop, in which the ticker would go on stepping the route
    // behind it.
    stopRunning();
    RoutePickerDialog dialog(PathUtil::withSeparator(prog.optionsWindow().fareFolder()),
                             m_settings.recentRoutes, &controlPanel);
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenRoute().isEmpty())
        chooseRoute(dialog.chosenRoute());
}

void Drive::chooseRoute(const QString &route)
{
    stopRunning();
    ControlPanel &controlPanel = prog.controlPanel();
    // The entry is filled in first, as the reset acts on what has been typed.
    controlPanel.typeEntry(route, QStringLiteral("1"));
    controlPanel.resetClicked(1);
}

void Drive::restoreLastRoute()
{
    // Asked again although start() checked it: this runs later from the event loop, and a quit may
    // have been requested since.
    if (!m_settings.lastRouteAtStart || m_settings.lastRoute.isEmpty() || prog.quitRequested())
        return;
    ControlPanel &controlPanel = prog.controlPanel();
    const int stop = m_settings.lastStop;
    controlPanel.typeEntry(m_settings.lastRoute, QString::number(m_settings.lastSection));
    controlPanel.resetClicked(1);
    // When the route could not be set, or another section came out, the saved stop means nothing
    // and the display stays as the reset left it.
    if (!controlPanel.canStep() || controlPanel.route().KukanNo() != m_settings.lastSection)
        return;
    // Back to the stop without the stepping sounds of the stops between.
    bool moved = false;
    // Steps the route itself, not the panel, so nothing is drawn on the way. From stop 1 to a
    // saved stop 4 that is three steps and one displayStop. If the route has become shorter,
    // step() refuses and the loop ends there.
    while (controlPanel.route().stop() < stop && controlPanel.route().step(1))
        moved = true;
    if (moved)
        controlPanel.displayStop(controlPanel.route().stop());
    if (tapeInUse())
        alignTape();
}

bool Drive::tapeInUse() const
{
    ControlPanel &controlPanel = prog.controlPanel();
    const AnnouncementTape &tape = prog.tape();
    return tape.VoiceEnabled() && controlPanel.tapeButtonsOpen() && tape.GetTapeCount() > 0;
}

// Moves the tape to the stop, never the stop to the tape. restoreLastRoute and startRunning ask
// tapeInUse first; the menu item and its key come straight here.
void Drive::alignTape()
{
    AnnouncementTape &tape = prog.tape();
    tape.setTapePos(StopTape::positionForStop(tape.lines(), tape.GetTapeCount(),
                                              prog.controlPanel().route().stop()));
}

// Stops count up to DataCount, so stop 12 of 12 is the terminus; a route without stops counts as
// being there too.
bool Drive::atTerminus() const
{
    const ControlPanel &controlPanel = prog.controlPanel();
    return controlPanel.route().stop() >= controlPanel.route().DataCount();
}

void Drive::loadTimetable()
{
    // Cleared first, so that a file that cannot be read or does not fit leaves an empty table and
    // the fixed interval, not the times of the route before. The fit is judged by the number of
    // rows: 12 rows for 12 stops.
    m_timetable.clear();
    const ControlPanel &controlPanel = prog.controlPanel();
    const QString route = QString::number(controlPanel.route().KeitoNo().toInt());
    const TimetableParse parsed = Timetable::read(
        Timetable::pathFor(PathUtil::withSeparator(prog.optionsWindow().fareFolder()), route));
    // Only a timetable of this route's stops is used; another one gives the fixed interval.
    if (parsed.ok() && int(parsed.rows.size()) == controlPanel.route().DataCount())
        m_timetable = parsed.rows;
}

int Drive::waitAtStopMs() const
{
    const int stop = prog.controlPanel().route().stop();
    const std::optional<int> seconds = Timetable::secondsToNext(m_timetable, stop);
    // Widened before the multiplication so that large values do not overflow int. 60 s at speed 10
    // gives 6000 ms; 20 s at speed 60 gives 333 ms, which the next line raises to 500. The speed
    // must not be 0.
    const qint64 ms = qint64(seconds.value_or(fixedIntervalSeconds)) * 1000 / m_settings.speed;
    return int(std::max<qint64>(ms, minimumWaitMs));
}

void Drive::startRunning()
{
    ControlPanel &controlPanel = prog.controlPanel();
    if (m_running || !controlPanel.canStep() || controlPanel.displayErased() || atTerminus())
        return;
    // Decided once for the whole run: switching the voice on or off later does not change how
    // tick() steps until the next start.
    m_useTape = tapeInUse();
    if (m_useTape)
        alignTape();
    loadTimetable();
    // Begins with FollowUp so that the remaining lines of the stop shown are spoken before its
    // wait is counted.
    m_phase = Phase::FollowUp;
    // Must be set before the tick() below, which returns at once while it is false.
    m_running = true;
    runAction->setChecked(true);
    m_ticker.start();
    tick();
}

// May be called when nothing is running. The phase and deadline are left alone, since startRunning
// sets the phase and FollowUp sets a new deadline.
void Drive::stopRunning()
{
    m_running = false;
    m_ticker.stop();
    runAction->setChecked(false);
}

void Drive::toggleRunning()
{
    if (m_running)
        stopRunning();
    else
        startRunning();
}

// Each call does at most one thing and returns. FollowUp plays the stop's remaining tape lines one
// at a time, then sets the deadline; Waiting lets it pass, steps once and goes back to FollowUp.
// Without the tape FollowUp goes straight on to the wait.
void Drive::tick()
{
    if (!m_running || m_busy)
        return;
    // A step may wait for its sound, and timers run meanwhile.
    const QScopedValueRollback busy(m_busy, true);
    ControlPanel &controlPanel = prog.controlPanel();
    AnnouncementTape &tape = prog.tape();
    if (controlPanel.displayErased() || !controlPanel.canStep()) {
        stopRunning();
        return;
    }
    const qint64 now = prog.services().clock.elapsedMs();
    const bool speaking = m_useTape && prog.services().speech.speaking();

    if (m_phase == Phase::FollowUp) {
        if (m_useTape) {
            if (speaking)
                return;
            const int32_t pos = tape.GetTapePos();
            if (pos < tape.GetTapeCount() && tape.GetTapeStepFlag(pos + 1) != 1) {
                controlPanel.tapeNextClicked(); // a line of this stop: no step
                return;
            }
        }
        // Checked only after the follow-up lines, so those of the last stop are still heard before
        // running ends.
        if (atTerminus()) {
            stopRunning();
            return;
        }
        m_phase = Phase::Waiting;
        // The wait counts from the end of the stop's last line, not from the arrival at the stop.
        m_deadline = now + waitAtStopMs();
        return;
    }

    // With the deadline at 60000 a silent step comes at 60000; one held up by speech comes when
    // the speech ends, or at 90000 at the latest.
    if (now < m_deadline || (speaking && now < m_deadline + speechGraceMs))
        return;
    // Kept to tell whether the tape line moved the stop. If it did, the plain step below is
    // skipped, or a stop would be passed over; if the tape has run out or the line did not step,
    // the plain step does it.
    const int16_t before = controlPanel.route().stop();
    if (m_useTape && tape.GetTapePos() < tape.GetTapeCount())
        controlPanel.tapeNextClicked();
    if (controlPanel.route().stop() == before)
        controlPanel.stepClicked(ControlPanel::Forward);
    // Neither way moved the stop, and trying again at every tick would not either.
    if (controlPanel.route().stop() == before) {
        stopRunning(); // nothing further to step to
        return;
    }
    m_phase = Phase::FollowUp;
}

void Drive::setVolume(int percent)
{
    // Out-of-range values are pulled in: 120 becomes 100. The file is not written here, so that
    // dragging the slider does not save at every move.
    m_settings.volume = std::clamp(percent, 0, 100);
    prog.services().media.setVolume(m_settings.volume / 100.0);
}

void Drive::openVolumeDialog()
{
    QDialog dialog(prog.hasControlPanel() ? &prog.controlPanel() : nullptr);
    dialog.setWindowTitle(QStringLiteral("音量"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("チャイムと送り・戻しのサウンドの音量"), &dialog));
    auto *row = new QHBoxLayout;
    auto *slider = new QSlider(Qt::Horizontal, &dialog);
    slider->setRange(0, 100);
    slider->setPageStep(10);
    slider->setValue(m_settings.volume);
    slider->setAccessibleName(QStringLiteral("音量"));
    auto *value = new QLabel(&dialog);
    value->setMinimumWidth(48);
    const auto show = [value](int v) { value->setText(QStringLiteral("%1 %").arg(v)); };
    // Set by hand, because the slider got its value before valueChanged was connected.
    show(m_settings.volume);
    row->addWidget(slider);
    row->addWidget(value);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Heard at once while the slider moves; Cancel puts the old volume back.
    const int before = m_settings.volume;
    // The dialog is the context object, so the connection ends with it and the label is not used
    // after it is gone.
    connect(slider, &QSlider::valueChanged, &dialog, [this, show](int v) {
        setVolume(v);
        show(v);
    });
    dialog.resize(360, dialog.sizeHint().height());
    // The volume already applies, so OK only has to save it. Escape and the title bar's close
    // button count as Cancel.
    if (dialog.exec() == QDialog::Accepted)
        saveSettings();
    else
        setVolume(before);
}

void Drive::openManual()
{
    // One manual window at most, found by its object name. Closing only hides it, so the next call
    // shows the same one again without reading the file.
    auto *window = prog.displayWindow().findChild<QDialog *>(QStringLiteral("manual"));
    if (!window) {
        window = new QDialog(&prog.displayWindow());
        window->setObjectName(QStringLiteral("manual"));
        window->setWindowTitle(QStringLiteral("ルミカドの使い方"));
        auto *layout = new QVBoxLayout(window);
        auto *browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("manualText"));
        browser->setOpenExternalLinks(true);
        QFile file(QStringLiteral(":/manual-ja.md"));
        if (file.open(QIODevice::ReadOnly))
            browser->setMarkdown(QString::fromUtf8(file.readAll()));
        layout->addWidget(browser);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
        // The Close button has the reject role, so its click arrives as rejected, not accepted.
        connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        layout->addWidget(buttons);
        window->resize(680, 600);
    }
    // Shown without a modal loop, so the panel can be used beside it. raise and activateWindow
    // bring forward a manual that is already open behind other windows.
    window->show();
    window->raise();
    window->activateWindow();
}
