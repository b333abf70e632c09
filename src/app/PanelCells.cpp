// SPDX-License-Identifier: MIT
#include "app/PanelCells.h"

#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "controls/SegmentCell.h"
#include "core/PanelModel.h"
#include "core/RkError.h"
#include "platform/Fonts.h"
#include "settings/OptionsWindow.h"
#include "settings/widgets/ColorButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>

// Sets the panel's start-up defaults and writes its ticket numbers, working on windows it reaches
// through Program and keeping no state but that reference. setTicketNumberStyle() splits by model:
// with number labels it fills them one by one, otherwise it hands the display window a complete
// list from MonitorLabels(). Both ways share labelNumber(), FirstLabelWord() and
// TicketNumberText(), so a style reads alike on either.
PanelCells::PanelCells(Program &prog) : prog(prog) {}

void PanelCells::clearFareCells()
{
    prog.displayWindow().setAllCells(DigitValue(int16_t(0)));
}

void PanelCells::InitModelProp()
{
    OptionsWindow &option = prog.optionsWindow();
    option.setTicketNumberShown(true);

    option.setTicketNumberColor(0, 0x00FFFFFF);
    option.setTicketNumberColor(1, 0x00C0FFC0);
    option.setTicketNumberColor(2, 0x00C0FFC0);

    // All three backlight states start with the built-in panel.
    DisplayWindow &form = prog.displayWindow();
    // Entry 0 must hold its picture before this runs, as it is copied to the other two states.
    form.setPicture(form.backlightPictures[0]);
    form.backlightPictures[1] = form.backlightPictures[0];
    form.backlightPictures[2] = form.backlightPictures[0];

    option.SetProp();
}

QString PanelCells::TicketNumberText(int number, bool zeroPad)
{
    QString digits = QString::number(number);
    if (zeroPad && digits.size() < 2)
        digits.prepend(QLatin1Char('0'));
    // Only ASCII digits are shifted to their full-width forms; a minus sign would stay as it is.
    // With padding, 5 gives "０５" and 12 gives "１２".
    for (QChar &ch : digits) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ch = QChar(u'０' + (ch.unicode() - u'0'));
    }
    return digits;
}

QString PanelCells::FirstLabelWord(int16_t Style)
{
    // Styles 2 to 9 share a word in pairs. Styles 10 and 11 reach the default, so their first
    // label is blank.
    switch (Style) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return {};
    }
}

int PanelCells::labelNumber(int16_t Style, int labelIndex, int labels)
{
    return TicketNumberStyles::number(Style, labelIndex, labels);
}

QStringList PanelCells::MonitorLabels(int16_t Style, int16_t ZeroPad, int columns)
{
    QStringList texts;
    for (int i = 1; i <= columns; ++i) {
        const int number = labelNumber(Style, i, columns);
        // A number wins over the word, even in column 1. Each pass appends one text, so column i
        // is always at list index i - 1.
        if (number >= 0)
            texts.append(TicketNumberText(number, ZeroPad != 0));
        else if (i == 1 && Style >= 2 && Style <= 11)
            texts.append(FirstLabelWord(Style));
        else // a style we do not know writes no numbers: the columns keep their own
            texts.append(TicketNumberText(i, ZeroPad != 0));
    }
    return texts;
}

QLabel &PanelCells::label(int index)
{
    QLabel *label = prog.displayWindow().ticketNumberLabels.at(size_t(index));
    // The catch in setTicketNumberStyle() reports this error in a message box.
    if (!label)
        throw RkError(RkError::IndexOutOfRange);
    return *label;
}

void PanelCells::setTicketNumberStyle(int16_t Style, int16_t ZeroPad)
{
    const int labels = prog.model().hasTicketLabels() ? prog.model().segmentCells() : 0;
    if (labels == 0) {
        // The fare monitor prints the numbers itself, in the same styles, for every column.
        prog.displayWindow().setMonitorLabels(
            MonitorLabels(Style, ZeroPad, prog.model().columns()));
        return;
    }
    try {
        // Label 1 holds a number or a word, so its font is set each time; otherwise a number
        // following a word style would keep the word's font.
        if (Style < 2) {
            label(1).setFont(Fonts::font(QStringLiteral("K_NumC2"), 12));
        } else {
            label(1).setFont(Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 12));
            label(1).setText(FirstLabelWord(Style));
        }
        for (int i = 1; i <= labels; ++i) {
            const int number = labelNumber(Style, i, labels);
            // A label without a number keeps its present text, which for label 1 is the word just
            // set.
            if (number >= 0)
                label(i).setText(TicketNumberText(number, ZeroPad != 0));
        }
    } catch (const RkError &error) {
        prog.messages()({QStringLiteral("エラーです！\r\n\r\nコード：%1\r\n\r\n内容：%2\r\n\r\n"
                                        "モジュール：IniIO-SeirikenNumSet( )")
                             .arg(QString::number(error.number()), error.description()),
                         QStringLiteral("エラー！"), MessageRequest::Ok, MessageRequest::Critical,
                         &prog.displayWindow()});
    }
}
