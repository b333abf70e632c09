// SPDX-License-Identifier: MIT
// The backlight: the panel picture and the ticket-number colour of each state.
#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "core/RkError.h"
#include "platform/IPictureLoader.h"
#include "settings/OptionsWindow.h"
#include "settings/widgets/ColorButton.h"
#include "sound/AnnouncementTape.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <new>

namespace {

// Switches the display to one of three backlight states, 0 to 2, each with its own picture and
// ticket-number colour. The picture comes from the user's file when one is chosen, else from the
// window's own array. A load failure becomes an error number, and this function supplies the words
// shown after it; an unlisted code gives an empty string, so the message then ends with the bare
// number.
QString pictureErrorText(int code)
{
    switch (code) {
    case 7:
    case 28:
    case 51:
        return QStringLiteral(
            "　内部的なエラーです。ソラノキへ報告してください。エラー場所：frmCtl."
            "Option4_Click()");
    case 53:
    case 75:
    case 76:
        return QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    case 57:
    case 68:
        return QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    case 481:
        return QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
    default:
        return {};
    }
}

} // namespace

void ControlPanel::backlightClicked(int Index)
{
    if (Index < 0 || Index > 2)
        return;
    OptionsWindow &opt = prog.optionsWindow();
    DisplayWindow &form = prog.displayWindow();
    const uint32_t color = opt.ticketNumberColor(Index);
    int failure = 0;
    try {
        if (opt.userPanelChosen(Index)) {
            const QString path = opt.userPanelFile(Index);
            // A missing file is no error here: the picture on the display simply stays.
            if (AnnouncementTape::FileExists(path))
                form.setPicture(prog.services().pictures.load(path));
        } else {
            form.setPicture(form.backlightPictures[Index]);
        }
    } catch (const RkError &e) {
        failure = e.number();
    } catch (const std::bad_alloc &) {
        failure = RkError::OutOfMemory;
    }
    if (failure != 0) {
        prog.messages()({QStringLiteral("エラーです。\r\n\r\nエラーコード：") +
                             QString::number(failure) + pictureErrorText(failure),
                         QStringLiteral("エラー"), MessageRequest::Ok, MessageRequest::Critical,
                         this});
    }

    // The colour is set even after a reported picture failure, so it still follows the state asked
    // for.
    form.setTicketNumberColor(ColorRef::toQColor(color));
}
