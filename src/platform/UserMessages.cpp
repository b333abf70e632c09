// SPDX-License-Identifier: MIT
#include "platform/UserMessages.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

UserMessages::UserMessages() : ask(&UserMessages::showBox) {}

int UserMessages::showBox(const MessageRequest &request)
{
    QMessageBox box(request.parent);
    box.setWindowTitle(request.title);
    // The texts end their lines in CR LF, which a label does not need.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Paths and file contents are shown as they are: a folder named "<b>x" is no markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (request.icon) {
    case MessageRequest::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageRequest::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageRequest::NoIcon:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Captions as a Japanese system gives them, whatever translations Qt finds.
    if (request.buttons == MessageRequest::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A box over no window of ours (a second copy of the program saying so) must not hide
    // behind another copy's display kept on top.
    if (!request.parent)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The window manager cuts a title wider than the box: a short text must not shorten it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int title = box.fontMetrics().horizontalAdvance(request.title) * 5 / 4 + 120;
        grid->addItem(new QSpacerItem(title, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box.exec();
}
