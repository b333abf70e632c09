#pragma once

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
    std::array<K_Degit *, 25> Degit{};    // 0 is the hidden information cell
    std::array<K_Degit *, 2> TimeDegit{}; // hours, minutes
    std::array<QLabel *, 25> lblSeiriNum{};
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
    QImage picture() const { return m_picture; }

    // Starts the window manager's move with the mouse. Replaceable so tests can see the request.
    std::function<void()> startSystemMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void placeControlPanel();

    Program &prog;
    QImage m_picture;
};
