// SPDX-License-Identifier: MIT
#include "common/TestProgram.h"

#include "app/DisplayWindow.h"
#include "app/PanelCells.h"
#include "controls/SegmentCell.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// One style with the texts it should give. Labels 1, 2, 10 and 24 are enough to tell the styles
// apart: 1 may hold a word, 2 is the first ordinary number, 10 drops to 9 or ０９ when the count is
// shifted, and 24 is the last cell.
struct StyleCase
{
    int16_t style;
    int16_t zeroPad;
    const char16_t *label1;
    // True expects the number face on label 1, false the proportional Gothic face used for words
    // and for the empty label.
    bool label1NumberFont;
    const char16_t *label2;
    const char16_t *label10;
    const char16_t *label24;
};

// GoogleTest builds the fixture anew for each case, so no style starts from labels left by
// another.
class PanelCellsStyles : public ::testing::TestWithParam<StyleCase>
{
protected:
    TestProgram tp;
};

TEST_P(PanelCellsStyles, WritesFullWidthNumbersAndTheFirstLabel)
{
    const StyleCase &c = GetParam();
    DisplayWindow &form = tp->displayWindow();
    tp->panelCells().setTicketNumberStyle(c.style, c.zeroPad);

    EXPECT_EQ(form.ticketNumberLabels[1]->text(), QString::fromUtf16(c.label1));
    EXPECT_EQ(form.ticketNumberLabels[1]->font().family(),
              c.label1NumberFont ? Fonts::numberFamily() : Fonts::pGothicFamily());
    EXPECT_EQ(form.ticketNumberLabels[2]->text(), QString::fromUtf16(c.label2));
    EXPECT_EQ(form.ticketNumberLabels[10]->text(), QString::fromUtf16(c.label10));
    EXPECT_EQ(form.ticketNumberLabels[24]->text(), QString::fromUtf16(c.label24));
    // Only label 1 ever changes its face.
    EXPECT_EQ(form.ticketNumberLabels[2]->font().family(), Fonts::numberFamily());
}

// Styles that shift the count give 23 on the last label, the others 24. Style 2 calls ticket 2
// number １ and ends at ２３; style 3 has the same word on label 1 but keeps ticket 2 as ０２ when
// padded and ends at ２４.
INSTANTIATE_TEST_SUITE_P(
    Styles, PanelCellsStyles,
    ::testing::Values(StyleCase{0, 0, u"１", true, u"２", u"１０", u"２４"},
                      StyleCase{0, 1, u"０１", true, u"０２", u"１０", u"２４"},
                      StyleCase{1, 1, u"００", true, u"０１", u"０９", u"２３"},
                      StyleCase{2, 0, u"な し", false, u"１", u"９", u"２３"},
                      StyleCase{3, 1, u"な し", false, u"０２", u"１０", u"２４"},
                      StyleCase{5, 0, u"無 券", false, u"２", u"１０", u"２４"},
                      StyleCase{8, 0, u"券無し", false, u"１", u"９", u"２３"},
                      StyleCase{10, 0, u"", false, u"１", u"９", u"２３"},
                      StyleCase{11, 0, u"", false, u"２", u"１０", u"２４"}));

TEST(PanelCells, BackToStyleZeroRestoresTheNumberFaceOfLabelOne)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    // Puts a word on label 1 first, so that the return to style 0 has something to undo.
    tp->panelCells().setTicketNumberStyle(6, 0);
    ASSERT_EQ(form.ticketNumberLabels[1]->text(), QStringLiteral("券なし"));

    tp->panelCells().setTicketNumberStyle(0, 0);
    EXPECT_EQ(form.ticketNumberLabels[1]->text(), QStringLiteral("１"));
    EXPECT_EQ(form.ticketNumberLabels[1]->font().family(), Fonts::numberFamily());
}

TEST(PanelCells, StyleOutOfRangeOnlyTouchesLabelOne)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    PanelCells &model = tp->panelCells();
    // Gives the labels known texts from a valid style; label 2 reads ２ and has to keep it through
    // both calls below.
    model.setTicketNumberStyle(3, 0);

    // One past 11, the highest style in the table above. Label 1 is emptied and has the Gothic
    // face.
    model.setTicketNumberStyle(12, 0);
    EXPECT_EQ(form.ticketNumberLabels[1]->text(), QString());
    EXPECT_EQ(form.ticketNumberLabels[1]->font().family(), Fonts::pGothicFamily());
    EXPECT_EQ(form.ticketNumberLabels[2]->text(), QStringLiteral("２"));

    // Below the range label 1 is emptied as well, but its face is the number face. The padding
    // asked for here does not reach the other labels either.
    model.setTicketNumberStyle(-1, 1);
    EXPECT_EQ(form.ticketNumberLabels[1]->text(), QString());
    EXPECT_EQ(form.ticketNumberLabels[1]->font().family(), Fonts::numberFamily());
    EXPECT_EQ(form.ticketNumberLabels[24]->text(), QStringLiteral("２４"));
}

TEST(PanelCells, AFailingLabelStopsTheWritesAndShowsTheErrorBox)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    PanelCells &model = tp->panelCells();
    QString title, text;
    tp->messages().ask = [&](const MessageRequest &request) {
        title = request.title;
        text = request.text;
        return int(QMessageBox::Ok);
    };
    // Starts from the shifted numbering, where label 11 reads １０ and label 13 reads １２, so that
    // new and old texts can be told apart after the fault.
    model.setTicketNumberStyle(1, 0);

    QLabel *missing = form.ticketNumberLabels[12];
    // A null entry makes the write to label 12 fail halfway through the row. The pointer is put
    // back straight after the call, before anything else can meet the gap.
    form.ticketNumberLabels[12] = nullptr;
    model.setTicketNumberStyle(0, 0);
    form.ticketNumberLabels[12] = missing;

    EXPECT_EQ(title, QStringLiteral("エラー！"));
    EXPECT_EQ(text, QStringLiteral("エラーです！\r\n\r\nコード：9\r\n\r\n"
                                   "内容：インデックスが有効範囲にありません。\r\n\r\n"
                                   "モジュール：IniIO-SeirikenNumSet( )"));
    // Labels before the fault keep their new texts; those after it keep the old ones.
    EXPECT_EQ(form.ticketNumberLabels[11]->text(), QStringLiteral("１１"));
    // Style 0 would have made this １３; the shifted １２ shows that the loop ended at the fault.
    EXPECT_EQ(form.ticketNumberLabels[13]->text(), QStringLiteral("１２"));
}

TEST(PanelCells, ClearDigitPutsTheNumberZeroInEveryFareCell)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    // Cell 0 is not a fare cell. Its 7 is a marker that the clearing has to leave alone.
    form.segmentCells[0]->setValue(DigitValue(int16_t(7)));
    // A blank text differs from the number 0, so a cell that the clearing missed would show up in
    // the check below.
    for (int i = 1; i <= 24; ++i)
        form.segmentCells[i]->setValue(DigitValue(QStringLiteral(" ")));

    tp->panelCells().clearFareCells();

    for (int i = 1; i <= 24; ++i)
        EXPECT_EQ(form.segmentCells[i]->Value(), DigitValue(int16_t(0))) << i;
    EXPECT_EQ(form.segmentCells[0]->Value(), DigitValue(int16_t(7)));
}

} // namespace
