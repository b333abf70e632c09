// SPDX-License-Identifier: MIT
// Message boxes show paths and file contents as they are, never as markup.
#include "platform/UserMessages.h"
#include "ModalDriver.h"
#include "platform/QtResLib.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString hostile = QStringLiteral("/home/u/<font color=red size=7>BIG</font>/rk24.ini");

// The label of the box that shows the text, as the box left it.
struct Shown
{
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

Shown showAndRead(const std::function<void()> &show)
{
    Shown shown;
    whenModalShown([&](QWidget *modal) {
        for (QLabel *label : modal->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("BIG"))) {
                shown.format = label->textFormat();
                shown.text = label->text();
            }
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->done(QMessageBox::Ok);
    });
    show();
    return shown;
}

TEST(UserMessages, PathsAndVersionTextShowAsPlainText)
{
    const std::function<void()> boxes[] = {
        [] {
            UserMessages::showBox(
                {QStringLiteral("表示の設定を %1 に保存できません。\r\n理由").arg(hostile),
                 QStringLiteral("ルミカドVer4")});
        },
        [] {
            QtResLib lib;
            lib.Call_dlg110(nullptr, 1, QStringLiteral("型番：") + hostile);
        },
    };
    for (const auto &show : boxes) {
        const Shown shown = showAndRead(show);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_TRUE(shown.text.contains(hostile)) << shown.text.toStdString();
    }
}

// The quit question's short text must not cut its title; a box over none of our windows stays
// above another copy's display kept on top.
TEST(UserMessages, TheBoxIsAsWideAsItsTitleAndAParentlessOneStaysOnTop)
{
    const QString title = QStringLiteral("ルミカドの終了確認");
    int width = 0;
    bool onTop = false;
    whenModalShown([&](QWidget *modal) {
        width = modal->width();
        onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->done(QMessageBox::Yes);
    });
    UserMessages::showBox(
        {QStringLiteral("終了しますか？"), title, MessageRequest::YesNo, MessageRequest::Question});
    EXPECT_GT(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
    EXPECT_TRUE(onTop);
}

} // namespace
