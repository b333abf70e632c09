#include "app/Form1.h"

#include "app/PanelPicture.h"
#include "app/Program.h"
#include "app/ScreenPlacement.h"
#include "app/frmCtl.h"
#include "app/mdlPanelModel.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/K_Degit.h"
#include "platform/Fonts.h"
#include "platform/IClock.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlSndAPI.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr std::array<int, 8> FirstRowCellX{103, 164, 226, 288, 351, 413, 475, 538};
constexpr std::array<int, 8> LowerRowCellX{103, 164, 227, 289, 352, 414, 476, 539};
constexpr std::array<int, 3> CellY{51, 104, 156};
constexpr std::array<int, 8> FirstRowLabelX{105, 166, 228, 291, 353, 415, 478, 540};
constexpr std::array<int, 8> LowerRowLabelX{105, 167, 229, 292, 354, 416, 479, 541};
constexpr std::array<int, 3> LabelY{31, 85, 137};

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

Form1::Form1(Program &prog) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), prog(prog)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(ClientWidth, ClientHeight);
    // The picture covers the whole client area; no background erase under it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    startSystemMove = [this] {
        if (QWindow *window = windowHandle())
            window->startSystemMove();
    };

    imgRes[0] = PanelPicture::draw();
    buildLayout();
}

Form1::~Form1() = default;

void Form1::buildLayout()
{
    IResLib &resLib = prog.services().resLib;

    ChimeiCtl = new ChimeiCtl_B(prog.services().clock, this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->ReadProperties(
        {{QStringLiteral("ForeColor"), 0x0080C0FF}, {QStringLiteral("Appearance"), 0}});
    ChimeiCtl->setGeometry(29, 41, ChimeiCtl_B::kWidth, ChimeiCtl_B::kHeight);

    const QFont numberFont = Fonts::font(QStringLiteral("K_NumC2"), 12);
    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    // The numbers are printed on the panel: they must not turn embossed while the window is
    // disabled around a dialog (the classic style etches disabled text with a light shadow).
    labelPalette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);

    for (int i = 0; i <= 24; ++i) {
        auto *cell = new K_Degit(resLib, this);
        cell->setObjectName(indexedName("Degit", i));
        Degit[i] = cell;
        auto *label = new QLabel(this);
        label->setObjectName(indexedName("lblSeiriNum", i));
        label->setAlignment(Qt::AlignCenter);
        // The label is only print on the panel: a press on it drags the window like the picture.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->hide();
        lblSeiriNum[i] = label;
        if (i == 0)
            continue;

        const int row = (i - 1) / 8;
        const int col = (i - 1) % 8;
        cell->setKeta(3);
        cell->setDegitSize(2);
        cell->setDegitStyle(1);
        cell->move(row == 0 ? FirstRowCellX[col] : LowerRowCellX[col], CellY[row]);
        connect(cell, &K_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });

        label->setGeometry(row == 0 ? FirstRowLabelX[col] : LowerRowLabelX[col], LabelY[row], 52,
                           16);
        label->setFont(numberFont);
        label->setPalette(labelPalette);
        label->setText(QString::number(i));
    }

    // The information cell and its label: placed as designed, never shown by this model.
    Degit[0]->move(140, 2);
    Degit[0]->hide();
    connect(Degit[0], &K_Degit::DblClick, this, [this] { Degit_DblClick(0); });
    lblSeiriNum[0]->setGeometry(79, 3, 52, 16);
    lblSeiriNum[0]->setFont(Fonts::font(QStringLiteral("K_NumC2"), 12.75, true));

    for (int i = 0; i < 2; ++i) {
        auto *cell = new K_Degit(resLib, this);
        cell->setObjectName(indexedName("TimeDegit", i));
        cell->setKeta(2);
        cell->move(i == 0 ? 363 : 390, 2);
        cell->hide();
        TimeDegit[i] = cell;
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

void Form1::Form_Load()
{
    prog.snd().CloseAllSnd();
    prog.panelModel().ClearDegit();
    prog.panelModel().InitModelProp();
    prog.option();

    frmCtl &ctl = prog.ctl();
    ctl.show();
    ctl.raise();

    move(0, 0);
    placeControlPanel();

    // Square corners: the region is the client rectangle itself.
    setMask(QRegion(0, 0, width(), height()));
    update();

    prog.ini().LoadIni();
    // Whatever place the settings gave, both windows start on a screen of this run.
    ScreenPlacement::keepOnScreen(&ctl);
    ScreenPlacement::keepOnScreen(this);
}

void Form1::placeControlPanel()
{
    frmCtl &ctl = prog.ctl();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole screen, not the work area: the task bar may cover the panel.
    const QRect area = screen->geometry();
    const QSize outer = ctl.frameGeometry().size();
    // move() places the outer frame of a top-level window.
    ctl.move(area.x() + area.width() - outer.width(), area.y() + area.height() - outer.height());
}

void Form1::Form_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/)
{
    if (Button == 1 && startSystemMove)
        startSystemMove();
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    // Presses a cell or the stop-name display leaves alone reach us too; they do not drag.
    if (childAt(event->position().toPoint()) != nullptr) {
        event->ignore();
        return;
    }
    event->accept();
    Form_MouseDown(vbButton(event->button()), vbShift(event->modifiers()),
                   float(event->position().x()), float(event->position().y()));
}

void Form1::Timer1_Timer()
{
    const QString now = prog.services().clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    TimeDegit[0]->setValue(DegitValue(int16_t(now.left(2).toInt())));
    TimeDegit[1]->setValue(DegitValue(int16_t(now.mid(3, 2).toInt())));
}

void Form1::Degit_DblClick(int Index)
{
    if (Index < 0 || Index > 24 || !Degit[Index]->UserSet())
        return;

    frmCtl &ctl = prog.ctl();
    ctl.setEnabled(false);
    if (Degit[Index]->ShowSetDlg() == 1) {
        const int16_t zeroMode = Degit[Index]->ZeroMode();
        const int16_t shift = Degit[Index]->Shift();
        const int16_t fillZero = Degit[Index]->FillZero();
        for (int i = 1; i <= 24; ++i) {
            K_Degit *cell = Degit[i];
            const DegitValue value = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(value); // redraws with the new settings
        }
    }
    ctl.setEnabled(true);
}

void Form1::GetFormInfo()
{
    const QPoint p = pos();
    FormInfo.Left = p.x() * UnitsPerPixel;
    FormInfo.Top = p.y() * UnitsPerPixel;
}

void Form1::SetFormInfo()
{
    // Nearest whole pixel; a position written by another screen density need not divide by 15.
    move(qRound(FormInfo.Left / double(UnitsPerPixel)),
         qRound(FormInfo.Top / double(UnitsPerPixel)));
}

void Form1::setSeiriNumColor(const QColor &color)
{
    for (int i = 1; i <= 24; ++i) {
        QPalette pal = lblSeiriNum[i]->palette();
        pal.setColor(QPalette::WindowText, color);
        lblSeiriNum[i]->setPalette(pal);
    }
}

void Form1::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void Form1::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Where a smaller picture leaves the window uncovered, the system's grey shows.
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    if (!m_picture.isNull())
        p.drawImage(QPoint(0, 0), m_picture);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The program is quit from the control panel only; the display never closes on its own.
    if (prog.quitRequested())
        event->accept();
    else
        event->ignore();
}
