// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// What the announcement tape needs of the windows: the settings it reads at the moment it acts
// and the controls of the tape group it switches. The app forwards these to the control panel
// and the options window.
class ITapeHost
{
public:
    virtual ~ITapeHost() = default;

    // "常に右記のサウンドを鳴らす" is selected: going forward always plays chimePath(0).
    virtual bool chimeAlways() = 0;
    // "同期再生" is selected: the chime ends before the announcement starts.
    virtual bool chimeSync() = 0;
    // The pre-announcement sound typed in the options window: flag 0 the one sound, 1 to 3 the
    // sound for that flag.
    virtual QString chimePath(int flag) = 0;

    // Enables or disables the tape group box and sets its caption.
    virtual void setTapeGroup(bool enabled, const QString &caption) = 0;
    // Enables or disables the tape group box, caption unchanged.
    virtual void setTapeGroupEnabled(bool enabled) = 0;
    // The tooltip of the tape group box; empty for none.
    virtual void setTapeGroupToolTip(const QString &text) = 0;
    // Enables or disables the four tape buttons.
    virtual void setTapeButtonsEnabled(bool enabled) = 0;
    // The window that owns the voice settings dialog (the control panel).
    virtual QWidget *dialogOwner() = 0;
    // True while the display is erased, which keeps the group dark.
    virtual bool displayErased() { return false; }
};
