// SPDX-License-Identifier: MIT
#pragma once

#include "app/DisplaySettings.h"
#include "controls/DigitValue.h"
#include "controls/DisplayScale.h"
#include "core/OptionInfo.h"
#include "core/PanelModel.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Program;
class DisplaySink;
class SegmentCell;
class StopNameMatrix;
class LcdFareMonitor;
class QLabel;
class QMenu;
class QScreen;
class QTimer;

// The fare display panel: a borderless picture of the panel face with the fare cells of the panel
// model (24 or 40), their ticket-number labels and the stop-name display on it. It is the
// start-up window.
class DisplayWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DisplayWindow(Program &prog);
    ~DisplayWindow() override;

    // Settings file positions are in 1/1440 inch: 15 units per pixel at 96 dpi.
    static constexpr int UnitsPerPixel = 15;

    StopNameMatrix *stopNameMatrix =
        nullptr; // hidden on the fare monitor, which draws the name itself
    // The fare monitor's screen (rklcd): the fares, the stop name and the pages; null on the LED
    // panels.
    LcdFareMonitor *Monitor = nullptr;
    // segmentCells(0) is the hidden information cell, segmentCells(1..n) the model's segment cells
    // (none but segmentCells(0) on the fare monitor); the labels likewise.
    std::vector<SegmentCell *> segmentCells;
    std::array<SegmentCell *, 2> clockCells{}; // hours, minutes
    std::vector<QLabel *> ticketNumberLabels;  // TicketNumberLabel, so they draw at the scale
    QTimer *clockTimer = nullptr;
    // Panel pictures of the three backlight states; never drawn themselves.
    std::array<QImage, 3> backlightPictures;

    SettingsCodec::FormPos FormInfo;

    // Steps of the start-up (the program runs them in its order).
    // At the screen's top-left, the control panel in the screen's bottom-right corner.
    void placeAtStart();
    // Square corners: the region is the client rectangle itself.
    void setSquareRegion();
    // The display's own settings, kept beside the settings file: scale, on top, theme.
    void loadDisplaySettings();
    // Button as 1 left, 2 right, 4 middle; only the left one drags.
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void clockTick();
    // The clock cells: blank and stopped while the display is erased, running again after
    // where they are shown.
    void stopClock();
    void resumeClock();
    void cellDoubleClicked(int Index);

    // ---- What the route writes into the display: the one way in, whatever the model draws. ----
    // The control panel, the panel model and the settings load reach the fares only through
    // these. Column i is 1..cellCount(): segmentCells(i) on the LED panels; on the fare monitor
    // (rklcd) every ticket column of the route file. The window checks the column and hands
    // the rest to the DisplaySink of the model's drawing (SegmentDisplay, MonitorDisplay).
    int cellCount() const;
    void setCell(int column, const DigitValue &value);
    void setAllCells(const DigitValue &value); // the zeros of a reset, the blank of a load
    void lampTest();                           // every segment lit, during a route setting
    void eraseCells();                         // the display erase: every cell dark
    // Paints the cells setCell wrote since the last call at once, before the slower work of a
    // stop (the ticket preview) lets the event loop do it. A paint only, no messages handled.
    void paintWrittenCells();
    // What column i shows now (the monitor's value, or segmentCells(i)'s).
    DigitValue cell(int column) const;
    // The stop name; for a long name this returns only when another one is sent (it scrolls).
    void showStopName(const QString &name);
    // The control panel's scroll bars: Speed in 1/200 pixel a step and the pause in ms.
    void setNameScroll(int16_t speed, int32_t startWait);
    // The ticket numbers the fare monitor prints for its columns (none on the LED panels).
    void setMonitorLabels(const QStringList &labels);

    void GetFormInfo();
    void SetFormInfo();
    // The region set at start-up belongs to the window; there is nothing to release.
    void DeleteRgn() {}

    // Text colour of the ticket-number labels 1 to n.
    void setTicketNumberColor(const QColor &color);
    void setTicketNumberShown(bool shown);
    // The colours of the fare cells and the clock cells.
    void setCellColours(uint32_t back, uint32_t base, uint32_t fore);
    void setStopNameLook(uint32_t back, uint32_t fore, int16_t fontMode, bool bold);

    // The settings file's record of the segment cells, one element per cell of the model.
    std::vector<DigitSet> cellSettings() const;
    // Gives each cell its record and the colours, then blanks the cells until a route is set.
    // Throws what the cells throw; the cells before the refused one keep what they took.
    void applyCellSettings(const std::vector<DigitSet> &cells, const OptionInfoRecord &colours);
    // The background picture, drawn at the top-left at its own size; the rest stays grey.
    void setPicture(const QImage &picture);
    QImage picture();

    // Starts the window manager's move with the mouse. Replaceable so tests can see the request.
    std::function<void()> startSystemMove;

    // The display's size: 1 to 4 times the panel's pixels or as large as fits the screen. The
    // cells, the labels, the stop name and the picture are drawn at the scale, and the window's
    // region follows it. The choice is kept beside the settings file.
    DisplaySettings::Scale scaleChoice() const { return m_display.scale; }
    void setScaleChoice(DisplaySettings::Scale scale);
    void zoomIn();
    void zoomOut();
    // What the window draws with now (in full screen the factor that fills the screen).
    const DisplayScale &displayScale() const { return m_scale; }
    // The largest factor that fits the work area of the screen the window is on with room left
    // for the control panel beside it (ScreenPlacement::roomFactor).
    double fitFactor() const;

    // Full screen on the given screen (the window's own when none), the panel centred on black.
    void setFullScreen(bool on, QScreen *screen = nullptr);
    bool isFullScreenShown() const { return m_fullScreen; }
    bool alwaysOnTop() const { return m_display.alwaysOnTop; }
    void setAlwaysOnTop(bool on);
    // The fare monitor's colours; kept beside the settings file like the scale.
    DisplaySettings::Theme monitorTheme() const { return m_display.theme; }
    void setMonitorTheme(DisplaySettings::Theme theme);

    // The panel as it is drawn now, at the current scale, without the black of full screen.
    QImage displayImage();
    // "画像を保存...": asks for a file and writes the picture as PNG; "画像をコピー".
    void SaveImage();
    void CopyImage();

    // The right-button menu; built anew each time it opens.
    QMenu *contextMenu();

    // Where the display's own settings live: beside the settings file.
    QString displaySettingsPath() const;

    // Asks where to save the picture (empty: cancelled); tests answer it.
    std::function<QString(const QString &suggested)> askSavePath;
    // The window's own notices, with OK only.
    void showMessage(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void placeControlPanel();
    // After a zoom: the display and the control panel do not cover each other where the
    // screens leave room for both.
    void keepApartFromPanel();
    // The control panel stays above the display (always on top, full screen).
    void keepPanelAbove();
    // Full screen without a chosen screen: the display's own, or another one away from the
    // control panel.
    QScreen *fullScreenTarget() const;
    void applyScale();
    void saveDisplaySettings();
    QRect panelRect() const;

    // Draws the built-in face, in place of its stand-in wherever that is held.
    void drawBuiltinOnce();

    Program &prog;
    const PanelModel m_model;
    std::unique_ptr<DisplaySink> m_sink; // what the route's values are drawn with
    QImage m_picture;
    // The built-in panel, and the same face drawn at the current scale.
    QImage m_builtin;
    bool m_builtinDrawn = false;
    QImage m_builtinScaled;
    DisplaySettings m_display;
    DisplayScale m_scale;
    QSize m_panelFrame; // the control panel's frame size last seen
    bool m_watchingPanel = false;
    bool m_fullScreen = false;
    QScreen *m_fullScreenOn = nullptr;
    QPoint m_normalPos;
    bool m_regionSet = false;
    bool m_yielded = false; // always on top given up while a window of ours blocks this one
    bool m_saveFailureShown = false;
    QMenu *m_menu = nullptr;
};
