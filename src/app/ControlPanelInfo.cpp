// SPDX-License-Identifier: MIT
// The control panel's state in the settings file.
#include "app/ControlPanel.h"

#include <QGuiApplication>
#include <QWindow>

#include "app/DisplayWindow.h"
#include "app/ScreenPlacement.h"
#include "app/widgets/ReversedScrollBar.h"
#include "core/RkError.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// A scroll bar's value is 16 bits wide; its setter refuses what lies outside its range.
void setBarValue(ReversedScrollBar *bar, int32_t value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        throw RkError(RkError::Overflow);
    bar->setValue(value);
}

// A check box takes 0, 1 and 2 (greyed); a toggle button shows 2 pressed, like 1.
void checkRange(int16_t value)
{
    if (value < 0 || value > 2)
        throw RkError(RkError::InvalidPropertyValue);
}

} // namespace

void ControlPanel::GetCtrlDataInfo()
{
    // Where the frame is, or where it was asked to go while the window manager has not moved it.
    const QPoint p = ScreenPlacement::frameOf(this).topLeft();
    CtrlDataInfo.Left = p.x() * DisplayWindow::UnitsPerPixel;
    CtrlDataInfo.Top = p.y() * DisplayWindow::UnitsPerPixel;
    CtrlDataInfo.ScrollSpeed = scrollBars[0]->value();
    CtrlDataInfo.ScrollWait = scrollBars[1]->value();
    CtrlDataInfo.InputMode = m_route.InputMode();
    CtrlDataInfo.Preview = previewToggle->isChecked() ? 1 : 0;
    // Stored 0/1/2 as unticked/ticked/greyed; Qt numbers the last two the other way round.
    CtrlDataInfo.LateNight = int16_t(lateNightBox->checkState() == Qt::Unchecked ? 0
                                     : lateNightBox->checkState() == Qt::Checked ? 1
                                                                                 : 2);
}

void ControlPanel::SetCtrlDataInfo()
{
    const SettingsCodec::CtrlData &c = CtrlDataInfo;
    // Nearest whole pixel; a position written at another density need not divide by 15.
    const QPoint outer(qRound(c.Left / double(DisplayWindow::UnitsPerPixel)),
                       qRound(c.Top / double(DisplayWindow::UnitsPerPixel)));
    // The stored place is the frame's, as saved from pos(). The preview below widens the window
    // from this place; the screen check after the whole load judges the place asked for.
    ScreenPlacement::placeFrame(this, outer);
    setBarValue(scrollBars[0], c.ScrollSpeed);
    setBarValue(scrollBars[1], c.ScrollWait);
    m_route.setInputMode(c.InputMode);
    checkRange(c.Preview);
    const bool widthChanges = previewToggle->isChecked() != (c.Preview != 0);
    previewToggle->setChecked(c.Preview != 0);
    // A resize asked for before the window manager has framed the window takes the frame's
    // place for the client's: ask for the frame's place once more.
    if (widthChanges)
        ScreenPlacement::placeFrame(this, outer);
    checkRange(c.LateNight);
    lateNightBox->setCheckState(c.LateNight == 0   ? Qt::Unchecked
                                : c.LateNight == 1 ? Qt::Checked
                                                   : Qt::PartiallyChecked);
    entryFrameDoubleClicked(m_route.InputMode());
}
