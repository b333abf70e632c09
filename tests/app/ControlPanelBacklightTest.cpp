// SPDX-License-Identifier: MIT
#include "ControlPanelTest.h"

#include "settings/widgets/ColorButton.h"

#include <QButtonGroup>

namespace {

// Checks what the three backlight buttons do to the display's picture and to the colour of its
// ticket number labels. The options window decides whether a state uses its built-in picture or a
// user file, and its colour button for that state gives the label colour. The fixture gives each
// state a picture and a colour of its own, so a mix-up between states shows. User files are
// answered by tp.pictures, where the tests register images or error codes by path and read back
// which files were loaded.
class ControlPanelBacklightTest : public ControlPanelTest
{
protected:
    ControlPanelBacklightTest()
    {
        // Three built-in pictures told apart, and three label colours.
        const QColor colors[] = {Qt::darkGray, Qt::darkGreen, Qt::darkBlue};
        for (int i = 0; i < 3; ++i) {
            form().backlightPictures[i] = QImage(614, 269, QImage::Format_RGB32);
            form().backlightPictures[i].fill(colors[i]);
        }
        // These values have red in the lowest byte (0x00BBGGRR), so 0x0000C0FF is red FF, green
        // C0, blue 00.
        OptionsWindow::setBtnColor(opt().ticketNumberColorButtons[0], 0x00FFFFFF);
        OptionsWindow::setBtnColor(opt().ticketNumberColorButtons[1], 0x0000C0FF); // #FFC000
        OptionsWindow::setBtnColor(opt().ticketNumberColorButtons[2], 0x00C0FFC0);
        // Each test starts with state 0 on display and with no messages left from this click.
        click(controlPanel().backlightButtons[0]);
        messages.clear();
    }

    // "個別に設定する", and for the state the user panel (true) or the built-in one.
    void chooseEach(int state, bool userPanel, const QString &file = {})
    {
        select({opt().panelPictureOptions[0], opt().panelPictureOptions[1]}, 1);
        // The option indices do not follow the order of the states: state 0 pairs 7 with 6, state
        // 1 pairs 3 with 2, state 2 pairs 4 with 5. The built-in option is passed first, so index
        // 0 selects it and 1 the user panel.
        static constexpr int builtIn[] = {7, 3, 4};
        static constexpr int user[] = {6, 2, 5};
        select({opt().panelPictureOptions[builtIn[state]], opt().panelPictureOptions[user[state]]},
               userPanel ? 1 : 0);
        opt().panelFileEdits[state]->setText(file);
    }

    QColor labelColor(int i)
    {
        return form().ticketNumberLabels[i]->palette().color(QPalette::WindowText);
    }
    bool labelsAre(const QColor &c)
    {
        // Label 0 is left out because the backlight does not recolour it; the first test checks
        // that.
        for (int i = 1; i <= 24; ++i)
            if (labelColor(i) != c)
                return false;
        return true;
    }
};

TEST_F(ControlPanelBacklightTest, AutomaticAssignmentShowsTheBuiltInPictureOfTheState)
{
    // A complete user setting is made first and then overruled by the automatic one, so the empty
    // load list at the end shows that the file was ignored.
    chooseEach(1, true, writeFile(QStringLiteral("user.bmp"), "x"));
    select({opt().panelPictureOptions[0], opt().panelPictureOptions[1]}, 0);
    const QColor label0 = labelColor(0);
    // State 0 is already on display, so it comes last and each click is a real change.
    for (int state : {1, 2, 0}) {
        click(controlPanel().backlightButtons[state]);
        EXPECT_EQ(form().picture(), form().backlightPictures[state]);
        EXPECT_TRUE(labelsAre(
            ColorRef::toQColor(OptionsWindow::btnColor(opt().ticketNumberColorButtons[state]))));
        EXPECT_EQ(controlPanel().backlightGroup->checkedId(), state);
    }
    EXPECT_EQ(labelColor(0), label0);
    EXPECT_TRUE(tp.pictures.loads.isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ControlPanelBacklightTest, UserPanelIsLoadedAndAMissingOneOnlyRecolours)
{
    QImage user(700, 300, QImage::Format_RGB32);
    user.fill(Qt::red);
    // The file only has to exist; the picture comes from the entry registered under its path, not
    // from the content "x".
    const QString file = writeFile(QStringLiteral("on1.bmp"), "x");
    tp.pictures.images[file] = user;
    chooseEach(1, true, file);
    chooseEach(2, true, path(QStringLiteral("missing.bmp")));

    click(controlPanel().backlightButtons[1]);
    // The picture keeps its own 700 by 300 and is not scaled to the 614 by 269 of the built-in
    // ones.
    EXPECT_EQ(form().picture(), user);
    click(controlPanel().backlightButtons[2]);
    EXPECT_EQ(form().picture(), user); // unchanged, silently
    EXPECT_TRUE(labelsAre(QColor(0xC0, 0xFF, 0xC0)));
    EXPECT_TRUE(messages.empty());
    // The missing file never reaches the loader, which is why it causes no error message.
    EXPECT_EQ(tp.pictures.loads, QStringList{file});

    chooseEach(2, true, QString()); // an empty path is missing too
    click(controlPanel().backlightButtons[2]);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ControlPanelBacklightTest, PictureErrorsShowTheirCodeAndTextAndTheLabelsStillTakeTheColour)
{
    const QString file = writeFile(QStringLiteral("bad.bmp"), "not a picture");
    chooseEach(2, true, file);
    // Codes 53, 75 and 76 share one text, as do 57 and 68. Code 70 has none, so its message ends
    // with the number.
    const std::pair<int, QString> cases[] = {
        {481, QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。")},
        {53, QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。")},
        {75, QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。")},
        {76, QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。")},
        {57, QStringLiteral("　デバイスエラーもしくは準備が出来ていません。")},
        {68, QStringLiteral("　デバイスエラーもしくは準備が出来ていません。")},
        {7, QStringLiteral("　内部的なエラーです。ソラノキへ報告してください。エラー場所：frmCtl."
                           "Option4_Click()")},
        {70, QString()},
    };
    for (const auto &[code, text] : cases) {
        tp.pictures.errors[file] = code;
        // Going back to state 0 resets the label colour; otherwise the colour left by the previous
        // code would satisfy the check without a new recolouring.
        click(controlPanel().backlightButtons[0]);
        const QImage before = form().picture();
        messages.clear();
        click(controlPanel().backlightButtons[2]);
        ASSERT_EQ(messages.size(), 1u) << code;
        EXPECT_EQ(messages[0].text, QStringLiteral("エラーです。\r\n\r\nエラーコード：") +
                                        QString::number(code) + text);
        EXPECT_EQ(messages[0].title, QStringLiteral("エラー"));
        EXPECT_EQ(messages[0].icon, MessageRequest::Critical);
        EXPECT_EQ(messages[0].buttons, MessageRequest::Ok);
        EXPECT_EQ(form().picture(), before);
        EXPECT_TRUE(labelsAre(QColor(0xC0, 0xFF, 0xC0)));
        // After a failed load the button and the labels belong to state 2 while the picture is
        // still that of state 0.
        EXPECT_TRUE(controlPanel().backlightButtons[2]->isChecked());
    }
}

TEST_F(ControlPanelBacklightTest, OffOnOffRestoresPictureAndColourExactly)
{
    click(controlPanel().backlightButtons[0]);
    const QImage offPicture = form().picture();
    click(controlPanel().backlightButtons[1]);
    // The different colour in between shows that the white at the end was written again and not
    // just left over.
    EXPECT_TRUE(labelsAre(QColor(0xFF, 0xC0, 0x00)));
    click(controlPanel().backlightButtons[0]);
    EXPECT_EQ(form().picture(), offPicture);
    EXPECT_TRUE(labelsAre(Qt::white));
}

} // namespace
