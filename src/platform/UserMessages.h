// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

class QWidget;

// One message to the user, whichever window or module asks: a text with a title, only OK or
// Yes and No, and an icon.
struct MessageRequest
{
    enum Buttons
    {
        Ok,
        YesNo
    };
    enum Icon
    {
        NoIcon,
        Question,
        Critical
    };
    QString text;
    QString title;
    Buttons buttons = Ok;
    Icon icon = NoIcon;
    // The window the box stands over; none centres it on the screen.
    QWidget *parent = nullptr;
};

// The one way the program asks the user. ask answers with the QMessageBox::StandardButton
// pressed; it shows a message box until a test puts its own answer in.
class UserMessages
{
public:
    UserMessages();

    int operator()(const MessageRequest &request) const { return ask(request); }

    std::function<int(const MessageRequest &)> ask;

    // The message box itself, with the captions a Japanese system gives its buttons.
    static int showBox(const MessageRequest &request);
};
