#pragma once

#include "app/DisplaySettings.h"
#include "controls/DisplayScale.h"
#include "core/OptionInfo.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class Program;
class K_Degit;
class ChimeiCtl_B;
class QLabel;
class QMenu;
class QScreen;
class QTimer;

// The fare display panel: a borderless picture of the panel face with the 24 fare cells, their
// ticket-number labels and the stop-name display on it. It is the start-up window.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(Program &prog);
    ~Form1() override;

    static constexpr int ClientWidth = 614;
    static constexpr int ClientHeight = 269;
    // Settings file positions are in 1/1440 inch: 15 units per pixel at 96 dpi.
    static constexpr int UnitsPerPixel = 15;

    ChimeiCtl_B *ChimeiCtl = nullptr;
    std::array<K_Degit *, 25> Degit{};      // 0 is the hidden information cell
    std::array<K_Degit *, 2> TimeDegit{};   // hours, minutes
    std::array<QLabel *, 25> lblSeiriNum{}; // SeiriNumLabel, so they draw at the scale
    QTimer *Timer1 = nullptr;
    // Panel pictures of the three backlight states; never drawn themselves.
    std::array<QImage, 3> imgRes;

    SettingsFile::FormPos FormInfo;

    // The whole start-up order: builds the other windows, places both and loads the settings.
    void Form_Load();
    // Button as 1 left, 2 right, 4 middle; only the left one drags.
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void Timer1_Timer();
    void Degit_DblClick(int Index);

    void GetFormInfo();
    void SetFormInfo();
    // The region set at start-up belongs to the window; there is nothing to release.
    void DeleteRgn() {}

    // Text colour of the ticket-number labels 1 to 24.
    void setSeiriNumColor(const QColor &color);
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
    // The largest factor that fits the work area of the screen the window is on.
    double fitFactor() const;

    // Full screen on the given screen (the window's own when none), the panel centred on black.
    void setFullScreen(bool on, QScreen *screen = nullptr);
    bool isFullScreenShown() const { return m_fullScreen; }
    bool alwaysOnTop() const { return m_display.alwaysOnTop; }
    void setAlwaysOnTop(bool on);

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

private:
    void buildLayout();
    void placeControlPanel();
    void applyScale();
    void saveDisplaySettings();
    QRect panelRect() const;

    // Draws the built-in face, in place of its stand-in wherever that is held.
    void drawBuiltinOnce();

    Program &prog;
    QImage m_picture;
    // The built-in panel, and the same face drawn at the current scale.
    QImage m_builtin;
    bool m_builtinDrawn = false;
    QImage m_builtinScaled;
    DisplaySettings m_display;
    DisplayScale m_scale;
    bool m_fullScreen = false;
    QScreen *m_fullScreenOn = nullptr;
    QPoint m_normalPos;
    bool m_regionSet = false;
    bool m_saveFailureShown = false;
    QMenu *m_menu = nullptr;
};
