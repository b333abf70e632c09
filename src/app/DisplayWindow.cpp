// SPDX-License-Identifier: MIT
#include "app/DisplayWindow.h"

#include "app/ControlPanel.h"
#include "app/DisplayLayout.h"
#include "app/DisplaySink.h"
#include "app/Drive.h"
#include "app/PanelCells.h"
#include "app/PanelPicture.h"
#include "app/Program.h"
#include "app/ScreenPlacement.h"
#include "app/TicketNumberLabel.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
#include "core/AtomicFile.h"
#include "platform/Fonts.h"
#include "platform/IClock.h"
#include "settings/SettingsFile.h"
#include "sound/SoundPlayer.h"

#include <QActionGroup>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

QString indexedName(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int vbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

DisplayWindow::DisplayWindow(Program &prog)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), prog(prog), m_model(prog.model())
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(DisplayLayout::client(m_model));
    // The picture covers the whole client area; no background erase under it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    startSystemMove = [this] {
        if (QWindow *window = windowHandle())
            window->startSystemMove();
    };
    askSavePath = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("画像を保存"), suggested,
                                            QStringLiteral("PNG 画像 (*.png)"));
    };

    // Drawing the face takes a good part of the start-up and nothing shows it before the first
    // paint: the picture holders get a stand-in of its size, replaced by the face when it is
    // first needed.
    m_builtin = QImage(PanelPicture::size(m_model), QImage::Format_RGB32);
    backlightPictures[0] = m_builtin;
    buildLayout();
    // Our dialogs open on the screen, at whatever size and scale factor it has.
    ScreenPlacement::fitDialogs(this);
}

DisplayWindow::~DisplayWindow() = default;

void DisplayWindow::showMessage(const QString &text)
{
    prog.messages()(
        {text, QStringLiteral("ルミカドVer4"), MessageRequest::Ok, MessageRequest::NoIcon, this});
}

void DisplayWindow::buildLayout()
{
    IResLib &resLib = prog.services().resLib;

    stopNameMatrix = new StopNameMatrix(prog.services().clock, this);
    stopNameMatrix->setObjectName(QStringLiteral("ChimeiCtl"));
    stopNameMatrix->setAccessibleDescription(QStringLiteral("停留所名"));
    stopNameMatrix->ReadProperties(
        {{QStringLiteral("ForeColor"), 0x0080C0FF}, {QStringLiteral("Appearance"), 0}});
    stopNameMatrix->move(DisplayLayout::stopName(m_model).topLeft());
    m_sink = DisplaySink::make(
        {m_model, *this, prog.services().clock, *stopNameMatrix, segmentCells, Monitor});

    const QFont numberFont = Fonts::font(QStringLiteral("K_NumC2"), 12);
    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    // The numbers are printed on the panel: they must not turn embossed while the window is
    // disabled around a dialog (the classic style etches disabled text with a light shadow).
    labelPalette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);

    const int cells = m_model.segmentCells();
    segmentCells.assign(size_t(cells) + 1, nullptr);
    ticketNumberLabels.assign(size_t(cells) + 1, nullptr);
    for (int i = 0; i <= cells; ++i) {
        auto *cell = new SegmentCell(resLib, this);
        cell->setObjectName(indexedName("Degit", i));
        segmentCells[i] = cell;
        auto *label = new TicketNumberLabel(this);
        label->setObjectName(indexedName("lblSeiriNum", i));
        label->setAlignment(Qt::AlignCenter);
        // The label is only print on the panel: a press on it drags the window like the picture.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->hide();
        ticketNumberLabels[i] = label;
        if (i == 0)
            continue;

        cell->setKeta(3);
        cell->setDigitSize(2);
        cell->setDigitStyle(1);
        cell->setAccessibleName(QStringLiteral("整理券 %1").arg(i));
        cell->setSpokenUnit(QStringLiteral("円"));
        cell->move(DisplayLayout::cell(i, m_model).topLeft());
        connect(cell, &SegmentCell::DblClick, this, [this, i] { cellDoubleClicked(i); });

        label->setGeometry(DisplayLayout::label(i, m_model));
        label->setFont(numberFont);
        label->setPalette(labelPalette);
        label->setText(QString::number(i));
    }

    // The information cell and its label: placed as designed, never shown by this model.
    segmentCells[0]->move(DisplayLayout::cell(0).topLeft());
    segmentCells[0]->hide();
    connect(segmentCells[0], &SegmentCell::DblClick, this, [this] { cellDoubleClicked(0); });
    ticketNumberLabels[0]->setGeometry(DisplayLayout::label(0));
    ticketNumberLabels[0]->setFont(Fonts::font(QStringLiteral("K_NumC2"), 12.75, true));

    for (int i = 0; i < 2; ++i) {
        auto *cell = new SegmentCell(resLib, this);
        cell->setObjectName(indexedName("TimeDegit", i));
        cell->setKeta(2);
        cell->move(DisplayLayout::timeCell(i).topLeft());
        cell->hide();
        clockCells[i] = cell;
    }

    clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("Timer1"));
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, &DisplayWindow::clockTick);
}

void DisplayWindow::placeAtStart()
{
    move(0, 0);
    placeControlPanel();
}

void DisplayWindow::setSquareRegion()
{
    setMask(QRegion(0, 0, width(), height()));
    m_regionSet = true;
    update();
}

void DisplayWindow::loadDisplaySettings()
{
    m_display = DisplaySettings::load(displaySettingsPath());
    if (m_display.alwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    applyScale();
}

void DisplayWindow::placeControlPanel()
{
    ControlPanel &controlPanel = prog.controlPanel();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole screen, not the work area: the task bar may cover the panel.
    const QRect area = screen->geometry();
    const QSize outer = controlPanel.frameGeometry().size();
    // move() places the outer frame of a top-level window.
    controlPanel.move(area.x() + area.width() - outer.width(),
                      area.y() + area.height() - outer.height());
}

void DisplayWindow::Form_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/)
{
    if (Button == 1 && startSystemMove)
        startSystemMove();
}

void DisplayWindow::mousePressEvent(QMouseEvent *event)
{
    // Presses a cell or the stop-name display leaves alone reach us too; they do not drag.
    if (DisplayLayout::hitTest(event->position().toPoint(), m_scale, m_model).kind !=
        DisplayLayout::Hit::Picture) {
        event->ignore();
        return;
    }
    event->accept();
    Form_MouseDown(vbButton(event->button()), vbShift(event->modifiers()),
                   float(event->position().x()), float(event->position().y()));
}

void DisplayWindow::clockTick()
{
    const QString now = prog.services().clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    clockCells[0]->setValue(DigitValue(int16_t(now.left(2).toInt())));
    clockCells[1]->setValue(DigitValue(int16_t(now.mid(3, 2).toInt())));
}

void DisplayWindow::stopClock()
{
    clockTimer->stop();
    for (SegmentCell *clockCell : clockCells)
        clockCell->setValue(DigitValue(QString()));
}

void DisplayWindow::resumeClock()
{
    if (!clockCells[0]->isHidden())
        clockTimer->start();
}

void DisplayWindow::cellDoubleClicked(int Index)
{
    if (Index < 0 || Index >= int(segmentCells.size()) || !segmentCells[Index]->UserSet())
        return;

    ControlPanel &controlPanel = prog.controlPanel();
    controlPanel.setEnabled(false);
    if (segmentCells[Index]->ShowSetDlg() == 1) {
        const int16_t zeroMode = segmentCells[Index]->ZeroMode();
        const int16_t shift = segmentCells[Index]->Shift();
        const int16_t fillZero = segmentCells[Index]->FillZero();
        for (size_t i = 1; i < segmentCells.size(); ++i) {
            SegmentCell *cell = segmentCells[i];
            const DigitValue value = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(value); // redraws with the new settings
        }
    }
    controlPanel.setEnabled(true);
}

int DisplayWindow::cellCount() const
{
    return m_sink->cellCount();
}

void DisplayWindow::setCell(int column, const DigitValue &value)
{
    if (column < 1 || column > cellCount())
        return;
    m_sink->setCell(column, value);
}

void DisplayWindow::paintWrittenCells()
{
    const QRegion written = m_sink->takeWrittenArea();
    if (isVisible() && !written.isEmpty())
        repaint(written);
}

void DisplayWindow::setAllCells(const DigitValue &value)
{
    for (int i = 1; i <= cellCount(); ++i)
        setCell(i, value);
}

void DisplayWindow::lampTest()
{
    m_sink->lampTest();
}

void DisplayWindow::eraseCells()
{
    m_sink->eraseCells();
}

DigitValue DisplayWindow::cell(int column) const
{
    if (column < 1 || column > cellCount())
        return {};
    return m_sink->cell(column);
}

void DisplayWindow::showStopName(const QString &name)
{
    m_sink->showStopName(name, prog.controlPanel().lateNight());
}

void DisplayWindow::setNameScroll(int16_t speed, int32_t startWait)
{
    m_sink->setNameScroll(speed, startWait);
}

void DisplayWindow::setMonitorLabels(const QStringList &labels)
{
    m_sink->setTicketLabels(labels);
}

void DisplayWindow::GetFormInfo()
{
    // In full screen the place to come back to is the one before it.
    // Where it was asked to go counts while the window manager has not moved it there yet.
    const QPoint p = m_fullScreen ? m_normalPos : ScreenPlacement::frameOf(this).topLeft();
    FormInfo.Left = p.x() * UnitsPerPixel;
    FormInfo.Top = p.y() * UnitsPerPixel;
}

void DisplayWindow::SetFormInfo()
{
    // Nearest whole pixel; a position written by another screen density need not divide by 15.
    move(qRound(FormInfo.Left / double(UnitsPerPixel)),
         qRound(FormInfo.Top / double(UnitsPerPixel)));
}

void DisplayWindow::setTicketNumberColor(const QColor &color)
{
    for (size_t i = 1; i < ticketNumberLabels.size(); ++i) {
        QPalette pal = ticketNumberLabels[i]->palette();
        pal.setColor(QPalette::WindowText, color);
        ticketNumberLabels[i]->setPalette(pal);
    }
}

void DisplayWindow::setTicketNumberShown(bool shown)
{
    for (size_t i = 1; i < ticketNumberLabels.size(); ++i)
        ticketNumberLabels[i]->setVisible(shown);
}

void DisplayWindow::setCellColours(uint32_t back, uint32_t base, uint32_t fore)
{
    const auto colourCell = [&](SegmentCell *cell) {
        cell->setBackColor(back);
        cell->setBaseForeColor(base);
        cell->setDigitForeColor(fore);
    };
    for (size_t i = 1; i < segmentCells.size(); ++i)
        colourCell(segmentCells[i]);
    for (SegmentCell *cell : clockCells)
        colourCell(cell);
}

void DisplayWindow::setStopNameLook(uint32_t back, uint32_t fore, int16_t fontMode, bool bold)
{
    stopNameMatrix->setBackColor(back);
    stopNameMatrix->setForeColor(fore);
    stopNameMatrix->setFontMode(fontMode);
    stopNameMatrix->setFontBold(bold);
}

std::vector<DigitSet> DisplayWindow::cellSettings() const
{
    std::vector<DigitSet> cells(segmentCells.size() - 1);
    for (size_t i = 1; i < segmentCells.size(); ++i) {
        const SegmentCell *cell = segmentCells[i];
        cells[i - 1] = {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
    }
    return cells;
}

void DisplayWindow::applyCellSettings(const std::vector<DigitSet> &cells, const OptionInfoRecord &o)
{
    const auto colourCell = [&](SegmentCell *cell) {
        cell->setBackColor(o.DigitBack);
        cell->setBaseForeColor(o.DigitBase);
        cell->setDigitForeColor(o.DigitFore);
    };
    // The record was read for this model: one element per cell.
    for (size_t i = 1; i < segmentCells.size() && i <= cells.size(); ++i) {
        SegmentCell *cell = segmentCells[i];
        const DigitSet &d = cells[i - 1];
        cell->setZeroMode(d.ZeroMode);
        cell->setShift(d.Shift);
        cell->setFillZero(d.FillZero);
        colourCell(cell);
    }
    setAllCells(DigitValue(QStringLiteral(" "))); // blank until a route is set
    for (SegmentCell *cell : clockCells)
        colourCell(cell);
    stopNameMatrix->setBackColor(o.StopNameBack);
    stopNameMatrix->setForeColor(o.StopNameFore);
}

void DisplayWindow::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void DisplayWindow::drawBuiltinOnce()
{
    if (m_builtinDrawn)
        return;
    m_builtinDrawn = true;
    const qint64 standIn = m_builtin.cacheKey();
    m_builtin = PanelPicture::draw(m_model);
    for (QImage &held : backlightPictures) {
        if (held.cacheKey() == standIn)
            held = m_builtin;
    }
    if (m_picture.cacheKey() == standIn)
        m_picture = m_builtin;
}

QImage DisplayWindow::picture()
{
    drawBuiltinOnce();
    return m_picture;
}

void DisplayWindow::paintEvent(QPaintEvent *event)
{
    drawBuiltinOnce();
    QPainter p(this);
    if (m_scale.isUnit() && !m_fullScreen) {
        // Where a smaller picture leaves the window uncovered, the system's grey shows.
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        if (!m_picture.isNull())
            p.drawImage(QPoint(0, 0), m_picture);
        return;
    }

    const QRect panel = panelRect();
    if (m_fullScreen)
        p.fillRect(event->rect(), Qt::black);
    p.setClipRect(panel);
    p.fillRect(panel, palette().color(QPalette::Window));
    if (m_picture.isNull())
        return;
    if (m_picture.cacheKey() == m_builtin.cacheKey()) {
        // The built-in face is drawn again at the scale, so it stays as sharp as the cells.
        if (m_builtinScaled.isNull() || m_builtinScaled.size() != m_scale.size(m_builtin.size()))
            m_builtinScaled = PanelPicture::draw(m_model, m_scale.factor());
        p.drawImage(panel.topLeft(), m_builtinScaled);
    } else {
        // A picture of the user's own has only its pixels: enlarged smoothly, still placed at
        // the top-left and cut at the right and bottom.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(panel.topLeft(), m_scale.size(m_picture.size())), m_picture);
    }
}

QRect DisplayWindow::panelRect() const
{
    return m_scale.rect(QRect(QPoint(0, 0), DisplayLayout::client(m_model)));
}

QString DisplayWindow::displaySettingsPath() const
{
    return DisplaySettings::pathBeside(prog.settingsFile().settingsPath());
}

double DisplayWindow::fitFactor() const
{
    const QScreen *s = screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return 1.0;
    // Room is kept for the control panel beside the display, so zooming never buries it.
    const ControlPanel &controlPanel = prog.controlPanel();
    const QSize panel =
        controlPanel.isVisible() ? ScreenPlacement::frameOf(&controlPanel).size() : QSize();
    return ScreenPlacement::roomFactor(DisplayLayout::client(m_model), panel,
                                       s->availableGeometry(), ScreenPlacement::availableAreas());
}

bool DisplayWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The panel's frame grows once the window manager frames it, and again with the preview:
    // a display larger than 1x makes room for it once more.
    ControlPanel &controlPanel = prog.controlPanel();
    if (watched == &controlPanel &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QSize frame = controlPanel.frameGeometry().size();
        if (frame != m_panelFrame) {
            m_panelFrame = frame;
            if (isVisible() && !m_fullScreen && m_display.scale != DisplaySettings::Scale::One)
                QTimer::singleShot(0, this, [this] {
                    if (m_fullScreen)
                        return;
                    applyScale();
                    keepApartFromPanel();
                });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DisplayWindow::applyScale()
{
    if (m_fullScreen) {
        const QSize area = m_fullScreenOn ? m_fullScreenOn->geometry().size() : size();
        const QSize client = DisplayLayout::client(m_model);
        const DisplayScale fit(DisplayScale::fitFactor(client, area));
        m_scale = DisplayScale(fit.factor(), fit.centredIn(client, area));
    } else {
        m_scale = DisplayScale(DisplaySettings::factorOf(m_display.scale, fitFactor()));
        setFixedSize(m_scale.size(DisplayLayout::client(m_model)));
    }

    stopNameMatrix->setScale(m_scale.factor());
    stopNameMatrix->move(m_scale.point(DisplayLayout::stopName(m_model).topLeft()));
    m_sink->place(m_scale, m_display.theme);
    for (size_t i = 0; i < segmentCells.size(); ++i) {
        segmentCells[i]->setScale(m_scale.factor());
        segmentCells[i]->move(m_scale.point(DisplayLayout::cell(int(i), m_model).topLeft()));
        auto *label = static_cast<TicketNumberLabel *>(ticketNumberLabels[i]);
        label->setScale(m_scale.factor());
        label->setGeometry(m_scale.rect(DisplayLayout::label(int(i), m_model)));
    }
    for (int i = 0; i < 2; ++i) {
        clockCells[i]->setScale(m_scale.factor());
        clockCells[i]->move(m_scale.point(DisplayLayout::timeCell(i).topLeft()));
    }

    // The region follows the scale; in full screen the black around the panel is the window's.
    if (m_regionSet)
        setMask(m_fullScreen ? QRegion(rect()) : QRegion(QRect(QPoint(0, 0), size())));
    if (!m_fullScreen && isVisible()) {
        // Grown to what fits its screen: keep the whole panel on it.
        if (const QScreen *sc = screen()) {
            const QPoint at = ScreenPlacement::onScreen(frameGeometry(), {sc->availableGeometry()});
            if (at != pos())
                move(at);
        }
    }
    update();
}

void DisplayWindow::setScaleChoice(DisplaySettings::Scale scale)
{
    if (scale == m_display.scale)
        return;
    m_display.scale = scale;
    if (!m_fullScreen) {
        applyScale();
        keepApartFromPanel();
    }
    saveDisplaySettings();
}

void DisplayWindow::keepApartFromPanel()
{
    ControlPanel &controlPanel = prog.controlPanel();
    if (!isVisible() || !controlPanel.isVisible())
        return;
    const QRect panel = ScreenPlacement::frameOf(&controlPanel);
    const ScreenPlacement::Arrangement places =
        ScreenPlacement::apart(frameGeometry(), panel, ScreenPlacement::availableAreas());
    if (places.display != pos())
        move(places.display);
    if (places.panel != panel.topLeft())
        ScreenPlacement::placeFrame(&controlPanel, places.panel);
}

void DisplayWindow::keepPanelAbove()
{
    ControlPanel &controlPanel = prog.controlPanel();
    QWindow *own = windowHandle();
    QWindow *panel = controlPanel.windowHandle();
    if (!own || !panel || !isVisible() || !controlPanel.isVisible())
        return;
    if (panel->transientParent() != own) {
        // The window manager keeps a window above the one it belongs to, also in full screen
        // and above other programs' windows; X11 tells it when the window is shown.
        const QPoint at = ScreenPlacement::frameOf(&controlPanel).topLeft();
        panel->setTransientParent(own);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            controlPanel.hide();
            controlPanel.show();
            ScreenPlacement::placeFrame(&controlPanel, at);
        }
    }
    controlPanel.raise();
}

bool DisplayWindow::event(QEvent *event)
{
    // Always on top gives way while a window of our own blocks this one: the options window, a
    // message box, a file dialog.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        QWindow *window = windowHandle();
        const bool blocked = event->type() == QEvent::WindowBlocked;
        if (window && m_display.alwaysOnTop && blocked != m_yielded) {
            m_yielded = blocked;
            window->setFlag(Qt::WindowStaysOnTopHint, !blocked);
        }
    }
    return QWidget::event(event);
}

void DisplayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_watchingPanel) {
        m_watchingPanel = true;
        prog.controlPanel().installEventFilter(this);
    }
    if (m_display.alwaysOnTop || m_fullScreen)
        QTimer::singleShot(0, this, &DisplayWindow::keepPanelAbove);
}

void DisplayWindow::zoomIn()
{
    setScaleChoice(DisplaySettings::stepped(m_display.scale, +1, fitFactor()));
}

void DisplayWindow::zoomOut()
{
    setScaleChoice(DisplaySettings::stepped(m_display.scale, -1, fitFactor()));
}

QScreen *DisplayWindow::fullScreenTarget() const
{
    const QList<QScreen *> all = QGuiApplication::screens();
    QList<QRect> whole;
    for (const QScreen *s : all)
        whole << s->geometry();
    const int i = ScreenPlacement::fullScreenOn(
        frameGeometry(), ScreenPlacement::frameOf(&prog.controlPanel()), whole);
    return i >= 0 ? all[i] : screen();
}

void DisplayWindow::setFullScreen(bool on, QScreen *target)
{
    if (on) {
        QScreen *s = target ? target : fullScreenTarget();
        if (!s)
            s = QGuiApplication::primaryScreen();
        if (!m_fullScreen)
            m_normalPos = pos();
        m_fullScreen = true;
        m_fullScreenOn = s;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (s) {
            // Onto the chosen screen first: the window manager fills the screen it is on.
            setGeometry(s->geometry());
            if (QWindow *window = windowHandle())
                window->setScreen(s);
        }
        if (isVisible())
            showFullScreen();
        else
            setWindowState(windowState() | Qt::WindowFullScreen);
        applyScale();
        keepPanelAbove();
        return;
    }
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    m_fullScreenOn = nullptr;
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    applyScale();
    move(m_normalPos);
}

void DisplayWindow::setAlwaysOnTop(bool on)
{
    if (on == m_display.alwaysOnTop)
        return;
    m_display.alwaysOnTop = on;
    const bool shown = isVisible();
    const QPoint at = pos();
    // Changing a window flag makes a new native window, hidden.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (!m_fullScreen)
        move(at);
    m_yielded = false;
    if (shown)
        show();
    saveDisplaySettings();
}

void DisplayWindow::setMonitorTheme(DisplaySettings::Theme theme)
{
    if (theme == m_display.theme)
        return;
    m_display.theme = theme;
    m_sink->setTheme(theme);
    saveDisplaySettings();
}

void DisplayWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window manager gives full screen the size it gives; centre the panel in what we got.
    if (m_fullScreen && m_fullScreenOn && size() != m_fullScreenOn->geometry().size()) {
        m_fullScreenOn = nullptr;
        applyScale();
    }
}

void DisplayWindow::saveDisplaySettings()
{
    const QString failure = DisplaySettings::save(displaySettingsPath(), m_display);
    // Once a run is enough: the display keeps working at the chosen scale either way.
    if (!failure.isEmpty() && !m_saveFailureShown) {
        m_saveFailureShown = true;
        showMessage(failure);
    }
}

QImage DisplayWindow::displayImage()
{
    return grab(panelRect()).toImage();
}

void DisplayWindow::SaveImage()
{
    // The folder used last, else the user's pictures folder (else the home folder).
    QString folder = m_display.pictureFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(QStringLiteral("display.png"));
    QString path = askSavePath(suggested);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    QString reason;
    if (!writer.write(displayImage())) {
        reason = writer.errorString();
    } else if (AtomicFile::writeWhole(path, png, reason)) {
        const QString used = QFileInfo(path).absolutePath();
        if (used != m_display.pictureFolder) {
            m_display.pictureFolder = used;
            saveDisplaySettings();
        }
        return;
    }
    showMessage(QStringLiteral("画像を %1 に保存できません。\r\n%2")
                    .arg(QDir::toNativeSeparators(path), reason));
}

void DisplayWindow::CopyImage()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(displayImage());
}

QMenu *DisplayWindow::contextMenu()
{
    delete m_menu;
    m_menu = new QMenu(this);
    QMenu *menu = m_menu;

    auto *scales = new QActionGroup(menu);
    const auto addScale = [&](const QString &text, DisplaySettings::Scale scale,
                              const QKeySequence &keys = {}) {
        QAction *action = menu->addAction(text, this, [this, scale] { setScaleChoice(scale); });
        action->setCheckable(true);
        action->setChecked(m_display.scale == scale);
        action->setShortcut(keys);
        action->setActionGroup(scales);
        // Larger than the screen: 画面に合わせる is as large as it goes. 1倍 always resets.
        action->setEnabled(scale == DisplaySettings::Scale::One ||
                           DisplaySettings::fits(scale, fitFactor()));
    };
    using Scale = DisplaySettings::Scale;
    addScale(QStringLiteral("1倍"), Scale::One, QKeySequence(Qt::CTRL | Qt::Key_0));
    addScale(QStringLiteral("2倍"), Scale::Two);
    addScale(QStringLiteral("3倍"), Scale::Three);
    addScale(QStringLiteral("4倍"), Scale::Four);
    addScale(QStringLiteral("画面に合わせる"), Scale::Fit);
    menu->addAction(QStringLiteral("拡大"), QKeySequence(Qt::CTRL | Qt::Key_Plus), this,
                    &DisplayWindow::zoomIn);
    menu->addAction(QStringLiteral("縮小"), QKeySequence(Qt::CTRL | Qt::Key_Minus), this,
                    &DisplayWindow::zoomOut);
    menu->addSeparator();

    QAction *full = menu->addAction(QStringLiteral("全画面表示"), QKeySequence(Qt::Key_F11), this,
                                    [this] { setFullScreen(!m_fullScreen); });
    full->setCheckable(true);
    full->setChecked(m_fullScreen);
    QMenu *screens = menu->addMenu(QStringLiteral("全画面表示する画面"));
    const QList<QScreen *> all = QGuiApplication::screens();
    for (qsizetype i = 0; i < all.size(); ++i) {
        QScreen *s = all[i];
        const QSize size = s->geometry().size();
        screens->addAction(QStringLiteral("%1: %2 (%3×%4)")
                               .arg(i + 1)
                               .arg(s->name())
                               .arg(size.width())
                               .arg(size.height()),
                           this, [this, s] { setFullScreen(true, s); });
    }
    QAction *onTop = menu->addAction(QStringLiteral("常に手前に表示"), this,
                                     [this](bool checked) { setAlwaysOnTop(checked); });
    onTop->setCheckable(true);
    onTop->setChecked(m_display.alwaysOnTop);
    m_sink->addMenuItems(menu, m_display.theme,
                         [this](DisplaySettings::Theme theme) { setMonitorTheme(theme); });
    prog.drive().addMenuItems(menu);
    menu->addSeparator();
    menu->addAction(QStringLiteral("画像を保存..."), this, &DisplayWindow::SaveImage);
    menu->addAction(QStringLiteral("画像をコピー"), this, &DisplayWindow::CopyImage);
    return menu;
}

void DisplayWindow::contextMenuEvent(QContextMenuEvent *event)
{
    contextMenu()->popup(event->globalPos());
    event->accept();
}

void DisplayWindow::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (ctrl && (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Semicolon))
        zoomIn(); // + is a shifted key on most layouts: = and ; are where it lies
    else if (ctrl && (key == Qt::Key_Minus || key == Qt::Key_Underscore))
        zoomOut();
    else if (ctrl && key == Qt::Key_0)
        setScaleChoice(DisplaySettings::Scale::One);
    else if (key == Qt::Key_F11 && !(event->modifiers() & ~Qt::KeypadModifier))
        setFullScreen(!m_fullScreen);
    else if (key == Qt::Key_Escape && m_fullScreen)
        setFullScreen(false);
    else if (!prog.controlPanel().panelKey(event) && !prog.controlPanel().accessKey(event))
        // The control panel's keys work from the display too, so full screen can be driven.
        QWidget::keyPressEvent(event);
}

void DisplayWindow::closeEvent(QCloseEvent *event)
{
    // The program is quit from the control panel only; the display never closes on its own.
    if (prog.quitRequested())
        event->accept();
    else
        event->ignore();
}
