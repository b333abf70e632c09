// SPDX-License-Identifier: MIT
// The 40-cell panel and the fare monitor on the one core: their layouts, labels, lists, routes
// and settings files. The 24-cell panel keeps the tests it always had.
#include "ControlPanelTest.h"

#include "app/DisplayLayout.h"
#include "app/PanelCells.h"
#include "app/PanelPicture.h"
#include "app/SettingsApplier.h"
#include "controls/LcdFareMonitor.h"
#include "controls/LcdLayout.h"
#include "controls/StopNameMatrix.h"
#include "settings/SettingsFile.h"
#include "settings/widgets/ColorButton.h"

#include <QMenu>
#include <QtEndian>

namespace {

using Hit = DisplayLayout::Hit;
// The two models under test. Where a test compares with the 24-cell panel it uses a default
// PanelModel().
const PanelModel Rk40(PanelModel::Kind::Led40);
const PanelModel Lcd(PanelModel::Kind::Lcd);

TEST(PanelModelsLayout, FortyCellsInFiveRowsOfEight)
{
    struct Case
    {
        int index;
        QRect cell, label;
    };
    // The cells are picked at the ends of rows: 1 and 8 close row 1, 9 opens row 2, 33 and 40
    // close row 5, and 20 lies inside, in row 3, column 4. Rows are 54 pixels apart, so row 5
    // starts at 49 + 4 * 54 = 265, and its labels at 30 + 4 * 54 = 246.
    const Case cases[] = {
        {1, {103, 49, 57, 29}, {105, 30, 52, 16}},
        {8, {539, 49, 57, 29}, {541, 30, 52, 16}},
        {9, {103, 103, 57, 29}, {105, 84, 52, 16}},
        {20, {289, 157, 57, 29}, {292, 138, 52, 16}},
        {33, {103, 265, 57, 29}, {105, 246, 52, 16}},
        {40, {539, 265, 57, 29}, {541, 246, 52, 16}},
        // Outside the panel's cells: the hidden information cell and its label.
        {0, {140, 2, 52, 20}, {79, 3, 52, 16}},
        {41, {140, 2, 52, 20}, {79, 3, 52, 16}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DisplayLayout::cell(c.index, Rk40), c.cell) << c.index;
        EXPECT_EQ(DisplayLayout::label(c.index, Rk40), c.label) << c.index;
    }
    EXPECT_EQ(DisplayLayout::client(Rk40), QSize(614, 376));
    // The face is one pixel taller than the client area of the window.
    EXPECT_EQ(PanelPicture::size(Rk40), QSize(614, 377));

    // Every cell within the window, its label just above it, nothing on anything else.
    const QRect client(QPoint(0, 0), DisplayLayout::client(Rk40));
    const QRect stop = DisplayLayout::stopName(Rk40);
    EXPECT_TRUE(client.contains(stop));
    for (int i = 1; i <= 40; ++i) {
        const QRect cell = DisplayLayout::cell(i, Rk40);
        const QRect label = DisplayLayout::label(i, Rk40);
        EXPECT_TRUE(client.contains(cell)) << i;
        // QRect::bottom() is the last row inside the rectangle, so label 1 ends at 30 + 16 - 1 =
        // 45, above the cell top at 49. The next check keeps the label from drifting further up:
        // 30 has to be greater than 49 - 25 = 24.
        EXPECT_LT(label.bottom(), cell.top()) << i;
        EXPECT_GT(label.top(), cell.top() - 25) << i;
        EXPECT_FALSE(stop.intersects(cell) || stop.intersects(label)) << i;
        // Starting at i + 1 visits each pair of cells once. A cell and its own label were already
        // separated by the check on bottom and top.
        for (int j = i + 1; j <= 40; ++j) {
            EXPECT_FALSE(cell.intersects(DisplayLayout::cell(j, Rk40))) << i << " " << j;
            EXPECT_FALSE(label.intersects(DisplayLayout::label(j, Rk40))) << i << " " << j;
            EXPECT_FALSE(cell.intersects(DisplayLayout::label(j, Rk40))) << i << " " << j;
        }
    }
}

TEST(PanelModelsLayout, HitTestsFindTheFortyCellsAtAnyScale)
{
    struct Case
    {
        PanelModel model;
        double factor;
        QPoint at;
        Hit hit;
    };
    // The points sit on the edges of cells. Cell 40 starts at 539, 265 and measures 57 by 29, so
    // 595, 293 is its last pixel and 596 is outside. At factor 2 cell 20 begins at x = 578: 579
    // hits and 577 misses. An empty Hit stands for nothing under the point.
    const Case cases[] = {
        {Rk40, 1, {103, 49}, {Hit::FareCell, 1}},
        {Rk40, 1, {595, 293}, {Hit::FareCell, 40}},
        {Rk40, 1, {596, 293}, {}}, // one past cell 40
        {Rk40, 1, {120, 100}, {}}, // between rows 1 and 2
        {Rk40, 1, {30, 70}, {Hit::StopName, 0}},
        {Rk40, 1, {30, 50}, {}}, // above the taller panel's stop name
        {Rk40, 2, {2 * 289 + 1, 2 * 157}, {Hit::FareCell, 20}},
        {Rk40, 2, {2 * 289 - 1, 2 * 157}, {}},
        // Below the 24-cell panel's last row the 40-cell panel has two more.
        {Rk40, 1, {545, 270}, {Hit::FareCell, 40}},
        {PanelModel(), 1, {545, 160}, {Hit::FareCell, 24}},
        {PanelModel(), 1, {545, 230}, {}},
        // The monitor has no segment cells.
        {Lcd, 1, {110, 60}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayLayout::hitTest(c.at, DisplayScale(c.factor), c.model), c.hit)
            << c.model.name().toStdString() << " " << c.factor << " " << c.at.x() << ","
            << c.at.y();
}

// Each row of the model table gives its drawing what it needs: a segment panel a row of
// labels, cells and boxes for every eight cells, each label above its cell in its own box, all
// on the face drawn for that model; the monitor its screen inside the bezel.
TEST(PanelModelsLayout, EveryModelOfTheTableHasWhatItsDrawingNeeds)
{
    // Runs over the model table itself, so a model added there is checked here without a new test.
    for (const PanelModel &m : PanelModel::all()) {
        SCOPED_TRACE(m.name().toStdString());
        const PanelModel::Geometry &g = m.geometry();
        const QRect client(QPoint(0, 0), g.client);
        EXPECT_TRUE(client.contains(DisplayLayout::stopName(m)));
        switch (m.drawing()) {
        case PanelModel::Drawing::SegmentCells: {
            EXPECT_EQ(m.segmentCells() % PanelModel::CellsPerRow, 0);
            // These sizes are asserted, not just expected, because the loop below indexes the
            // lists by row.
            ASSERT_EQ(g.labelY.size(), size_t(m.rows()));
            ASSERT_EQ(g.cellY.size(), size_t(m.rows()));
            // The edges are the lines between boxes, so there is one more of them than rows: five
            // rows need six.
            ASSERT_EQ(g.boxEdges.size(), size_t(m.rows()) + 1);
            EXPECT_TRUE(g.monitor.isEmpty());
            EXPECT_EQ(PanelPicture::size(m), QSize(PanelPicture::Width, g.client.height() + 1));
            // Collects the cells seen so far, so that one test per cell finds an overlap with an
            // earlier one.
            QRegion taken;
            for (int i = 1; i <= m.segmentCells(); ++i) {
                // Cells count from 1, rows from 0: cell 8 gives 7 / 8 = 0 and cell 9 gives 8 / 8 =
                // 1.
                const int row = (i - 1) / PanelModel::CellsPerRow;
                const QRect cell = DisplayLayout::cell(i, m);
                const QRect label = DisplayLayout::label(i, m);
                EXPECT_TRUE(client.contains(cell)) << i;
                EXPECT_FALSE(taken.intersects(cell)) << i;
                taken += cell;
                EXPECT_LT(label.bottom(), cell.top()) << i;
                // A label may begin right on the upper edge of its box, but the cell has to end
                // before the lower edge, which belongs to the next box.
                EXPECT_LE(g.boxEdges[size_t(row)], label.top()) << i;
                EXPECT_LT(cell.bottom(), g.boxEdges[size_t(row) + 1]) << i;
            }
            break;
        }
        case PanelModel::Drawing::FareMonitor:
            // The opening in the face has exactly the size the monitor is laid out for, so at
            // factor 1 it needs no scaling.
            EXPECT_EQ(g.monitor.size(), LcdLayout::Size);
            EXPECT_TRUE(client.contains(g.monitor));
            EXPECT_EQ(m.segmentCells(), 0);
            // Unlike the segment faces, this one has the same size as the client area, without the
            // extra pixel row.
            EXPECT_EQ(PanelPicture::size(m), g.client);
            break;
        }
        // Holds the drawing to the size that PanelPicture::size() promises, for both kinds of
        // model.
        EXPECT_EQ(PanelPicture::draw(m).size(), PanelPicture::size(m));
    }
}

// What the route writes reaches each model's drawing the same way: every column takes and
// gives back its value, columns outside the model are left alone, the erase darkens all, and
// only the monitor's drawing brings its own screen and theme items.
TEST(PanelModelsSeam, EveryModelTakesTheRoutesValuesThroughTheWindow)
{
    for (const PanelModel &m : PanelModel::all()) {
        SCOPED_TRACE(m.name().toStdString());
        // A new program for each model, started by its name, so that no values or settings pass
        // from one to the next.
        TestProgram tp{nullptr, m.name()};
        tp.start();
        DisplayWindow &form = tp->displayWindow();
        const bool monitor = m.drawing() == PanelModel::Drawing::FareMonitor;
        // The monitor has no segment cells, so its count comes from the fare columns; the other
        // panels count their cells.
        const int n = monitor ? m.columns() : m.segmentCells();
        ASSERT_EQ(form.cellCount(), n);
        EXPECT_EQ(form.Monitor != nullptr, monitor);
        EXPECT_EQ(form.stopNameMatrix->isHidden(), monitor);

        // The remainder keeps the values to three digits for a model of any width.
        for (int c = 1; c <= n; ++c)
            form.setCell(c, DigitValue(int16_t(c % 1000)));
        // Columns 0 and n + 1 lie just outside the range. Writing them has to do nothing, and
        // reading them back gives a default value rather than the 7.
        form.setCell(0, DigitValue(int16_t(7)));
        form.setCell(n + 1, DigitValue(int16_t(7)));
        for (int c : {1, n / 2, n})
            EXPECT_EQ(form.cell(c), DigitValue(int16_t(c % 1000))) << c;
        EXPECT_EQ(form.cell(0), DigitValue());
        EXPECT_EQ(form.cell(n + 1), DigitValue());
        if (!monitor) {
            // Index 0 does exist in the list of segment cells, so a write to column 0 without a
            // range check would land in the information cell.
            EXPECT_EQ(form.segmentCells[0]->Value(),
                      DigitValue()); // the information cell untouched
        }

        form.lampTest();
        if (monitor) {
            // The monitor reports the lamp test as a state of its own, while on a segment panel it
            // is seen as the text 888 in the cells.
            EXPECT_TRUE(form.Monitor->lampTest());
        } else {
            EXPECT_EQ(form.cell(n), DigitValue(QStringLiteral("888")));
        }
        // Follows the lamp test directly, so the erase has lit cells to darken. An erased column
        // reads as empty text, not as the number 0.
        form.eraseCells();
        for (int c : {1, n})
            EXPECT_EQ(form.cell(c), DigitValue(QString())) << c;

        QStringList items;
        for (const QAction *action : form.contextMenu()->actions())
            items << action->text();
        EXPECT_EQ(items.contains(QStringLiteral("黒地に白")), monitor);
        EXPECT_EQ(items.contains(QStringLiteral("白地に黒")), monitor);
    }
}

TEST(PanelModelsLayout, FortyCellFaceIsTheTwentyFourCellFaceWithTwoMoreRows)
{
    const QImage rk24 = PanelPicture::draw();
    const QImage rk40 = PanelPicture::draw(Rk40);
    EXPECT_EQ(PanelPicture::draw(PanelModel()), rk24);
    ASSERT_EQ(rk40.size(), PanelPicture::size(Rk40));
    // The same white rules between the same columns, on every row of boxes.
    const QRgb rule = rk24.pixel(99, 60);
    for (int row = 0; row < 5; ++row) {
        const int y = DisplayLayout::cell(1 + 8 * row, Rk40).center().y();
        EXPECT_EQ(rk40.pixel(99, y), rule) << row;
        EXPECT_EQ(rk40.pixel(600, y), rule) << row;
    }
    // Drawn larger, not enlarged.
    EXPECT_EQ(PanelPicture::draw(Rk40, 2).size(), QSize(1228, 754));
}

// The whole program started as the executable rk40.
class Rk40Program : public ::testing::Test
{
protected:
    // The tests in this fixture share one started program. The handler keeps whole requests and
    // answers Ok, so a box cannot hold up a test.
    Rk40Program()
    {
        tp.start();
        tp->messages().ask = [this](const MessageRequest &request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        };
    }

    DisplayWindow &form() { return tp->displayWindow(); }
    OptionsWindow &opt() { return tp->optionsWindow(); }
    ControlPanel &controlPanel() { return tp->controlPanel(); }

    // A route of `stops` stops and `tickets` ticket columns: stop k has fare 100 * k + column.
    void writeRoute(const QString &route, int stops, int tickets)
    {
        // Fares name their own place: 339 is stop 3, column 39. Columns after `tickets` keep what
        // a new FareRow holds. The file is named after the route, the same name setRoute() enters
        // later, so this has to be called first.
        std::vector<FareRow> rows;
        for (int k = 1; k <= stops; ++k) {
            FareRow r;
            r.Chimei = QStringLiteral("停留所%1").arg(k);
            r.SeiriNum = int16_t(k);
            for (int c = 1; c <= tickets; ++c)
                r.Fare[c] = int16_t(100 * k + c);
            rows.push_back(r);
        }
        QFile file(QDir(tp.folder()).filePath(route + QStringLiteral(".hy3")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DataIo::encodeHy3(rows));
        file.close();
        opt().folderEdits[0]->setText(tp.folder());
    }

    // Enters the route and resets, which leaves the panel at the first stop.
    void setRoute(const QString &route)
    {
        controlPanel().route().setEntry(route, QStringLiteral("1"));
        controlPanel().resetClicked(1);
    }

    double number(int column)
    {
        // Stays in place if the cell gives no number. No 16-bit fare can be -99999, so such a cell
        // cannot pass for a fare.
        double v = -99999;
        form().cell(column).readAsNumber(v);
        return v;
    }

    TestProgram tp{nullptr, QStringLiteral("rk40")};
    std::vector<MessageRequest> messages;
};

TEST_F(Rk40Program, StartsWithFortyCellsAndLabelsInATallerWindow)
{
    EXPECT_EQ(tp->model().kind(), PanelModel::Kind::Led40);
    EXPECT_EQ(form().size(), QSize(614, 376));
    EXPECT_EQ(form().windowTitle(), QStringLiteral("ルミカド - 型番:rk40"));
    // Index 0 is the information cell, hence 41 entries for 40 cells. Asserted because the loop
    // below indexes both lists.
    ASSERT_EQ(form().segmentCells.size(), 41u);
    ASSERT_EQ(form().ticketNumberLabels.size(), 41u);
    EXPECT_EQ(form().cellCount(), 40);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(form().segmentCells[i]->geometry(), DisplayLayout::cell(i, Rk40)) << i;
        EXPECT_EQ(form().ticketNumberLabels[i]->geometry(), DisplayLayout::label(i, Rk40)) << i;
        // isVisibleTo() asks whether the label would show if the window did, so the check does not
        // depend on the window being on screen.
        EXPECT_TRUE(form().ticketNumberLabels[i]->isVisibleTo(&form())) << i;
        EXPECT_EQ(form().segmentCells[i]->Value(), DigitValue(int16_t(0))) << i;
    }
    EXPECT_EQ(form().ticketNumberLabels[40]->text(), QStringLiteral("４０"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Rk40Program, LabelStylesAndListsRunToForty)
{
    struct Case
    {
        int16_t style, zeroPad;
        const char16_t *label1, *label2, *label40;
    };
    // Two of the styles shift the count and end at ３９, the other two end at ４０.
    for (const Case &c :
         {Case{1, 1, u"００", u"０１", u"３９"}, Case{3, 1, u"な し", u"０２", u"４０"},
          Case{10, 0, u"", u"１", u"３９"}, Case{0, 0, u"１", u"２", u"４０"}}) {
        tp->panelCells().setTicketNumberStyle(c.style, c.zeroPad);
        EXPECT_EQ(form().ticketNumberLabels[1]->text(), QString::fromUtf16(c.label1)) << c.style;
        EXPECT_EQ(form().ticketNumberLabels[2]->text(), QString::fromUtf16(c.label2)) << c.style;
        EXPECT_EQ(form().ticketNumberLabels[40]->text(), QString::fromUtf16(c.label40)) << c.style;
    }
    // The texts in the list name the last number of the model: 40 for the plain count, 39 where
    // ticket 1 has no number.
    EXPECT_EQ(opt().ticketNumberStyleList->itemText(0),
              QStringLiteral("1,2,3... 40 （既定の表示）"));
    EXPECT_EQ(opt().ticketNumberStyleList->itemText(2), QStringLiteral("「なし」、1,2... 39"));
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(opt().infoCellLists[k]->count(), 40) << k;
        // List positions start at 0, so position 39 stands for cell 40.
        EXPECT_EQ(opt().infoCellLists[k]->itemText(39), QStringLiteral("40"));
    }
    EXPECT_TRUE(opt().digitColorButtons[0]->isEnabled());
    EXPECT_TRUE(opt().infoCellBoxes[0]->isEnabled());
}

TEST_F(Rk40Program, RouteFillsAllFortyCellsAndAnInformationCellGoesIntoCellForty)
{
    // With 39 ticket columns the route leaves cell 40 without a fare of its own, free for the
    // information value.
    writeRoute(QStringLiteral("7"), 4, 39);
    opt().infoCellBoxes[1]->setChecked(true);    // the ticket number ...
    opt().infoCellLists[1]->setCurrentIndex(39); // ... into cell 40
    setRoute(QStringLiteral("7"));
    ASSERT_TRUE(messages.empty());
    // Two steps lead from stop 1 to stop 3, whose fares start at 301.
    controlPanel().stepClicked(ControlPanel::Forward);
    controlPanel().stepClicked(ControlPanel::Forward);
    // 24 and 25 lie on either side of the smaller panel's last cell, 33 opens row 5, and 39 is the
    // last ticket.
    for (int c : {1, 24, 25, 33, 39})
        EXPECT_EQ(number(c), 300 + c) << c;
    EXPECT_EQ(number(40), 3); // stop 3's ticket number

    // The erase darkens all forty.
    controlPanel().eraseButton->setChecked(true);
    // Looks at the text the cell shows, trimmed, so blanks count as dark.
    for (int c : {1, 25, 40})
        EXPECT_EQ(form().segmentCells[c]->shownText().trimmed(), QString()) << c;
}

TEST_F(Rk40Program, DigitSettingsOfAllFortyCellsSurviveTheSettingsFile)
{
    // Three settings with values other than 0, on the last cell and on one past the 24th, so that
    // a save or load that stops early is noticed.
    form().segmentCells[40]->setZeroMode(2);
    form().segmentCells[40]->setShift(1);
    form().segmentCells[25]->setFillZero(1);
    tp->settings().save();
    QFile file(tp->settingsFile().settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral("/rk40.in4")));
    const QByteArray bytes = file.readAll();
    // Measured from the end of the file: 40 cells of six bytes, 240 in all, with the two-byte
    // count just before them. What precedes the count does not matter here.
    const qsizetype countAt = bytes.size() - 2 - 40 * 6;
    EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + countAt), 40);
    // Cell 40's Shift and ZeroMode lead the last six bytes.
    EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + bytes.size() - 6), 1);
    EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + bytes.size() - 4), 2);

    // Set back to 0 so that the values checked below can only come from load().
    form().segmentCells[40]->setZeroMode(0);
    form().segmentCells[25]->setFillZero(0);
    tp->settings().load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form().segmentCells[40]->ZeroMode(), 2);
    EXPECT_EQ(form().segmentCells[40]->Shift(), 1);
    EXPECT_EQ(form().segmentCells[25]->FillZero(), 1);
    // Written again, the same bytes.
    tp->settings().save();
    // The first readAll() left the position at the end of the file, so it has to go back before
    // the second.
    file.seek(0);
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(Rk40Program, DoubleClickGivesAllFortyCellsTheSettings)
{
    // The answers the fake library gives for the settings dialog, prepared before the double click
    // asks for them.
    tp.resLib.dlg100Result = 1;
    tp.resLib.dlg100ZeroMode = 1;
    tp.resLib.dlg100Shift = 1;
    tp.resLib.dlg100FillZero = 2;
    // Cell 33 is in the last row, beyond the 24 cells of the smaller panel. One double click there
    // changes the whole panel, not just that cell.
    QTest::mouseDClick(form().segmentCells[33], Qt::LeftButton);
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(form().segmentCells[i]->ZeroMode(), 1) << i;
    EXPECT_EQ(form().segmentCells[40]->FillZero(), 2);
}

TEST(LcdProgram, ShowsEveryColumnThroughTheOneSeamAndOffersNoCellSettings)
{
    TestProgram tp{nullptr, QStringLiteral("rklcd")};
    std::vector<QString> messages;
    tp->messages().ask = [&](const MessageRequest &r) {
        messages.push_back(r.text);
        return int(QMessageBox::Ok);
    };
    tp.start();
    DisplayWindow &form = tp->displayWindow();
    OptionsWindow &opt = tp->optionsWindow();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form.size(), DisplayLayout::client(Lcd));
    EXPECT_EQ(form.segmentCells.size(), 1u); // only the hidden information cell
    // The columns exist without any cell widgets, so code that needs the width of the panel has to
    // ask cellCount() and not the size of segmentCells.
    EXPECT_EQ(form.cellCount(), 150);
    // Digit colours and information cells belong to segment cells.
    EXPECT_FALSE(opt.digitColorButtons[0]->isEnabled());
    EXPECT_FALSE(opt.infoCellBoxes[0]->isEnabled());
    EXPECT_TRUE(opt.Check1->isEnabled());

    std::vector<FareRow> rows(3);
    // Again the fare names its place: stop 2, column 52 is 2052. The largest, 3150, fits in 16
    // bits.
    for (int k = 0; k < 3; ++k) {
        rows[size_t(k)].Chimei = QStringLiteral("停留所%1").arg(k + 1);
        for (int c = 1; c <= 150; ++c)
            rows[size_t(k)].Fare[c] = int16_t(1000 * (k + 1) + c);
    }
    QFile file(QDir(tp.folder()).filePath(QStringLiteral("52.hy3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(DataIo::encodeHy3(rows));
    file.close();
    opt.folderEdits[0]->setText(tp.folder());
    // An information cell ticked in the options has no cell to go to.
    opt.infoCellBoxes[1]->setChecked(true);
    tp->controlPanel().route().setEntry(QStringLiteral("52"), QStringLiteral("1"));
    tp->controlPanel().resetClicked(1);
    tp->controlPanel().stepClicked(ControlPanel::Forward);
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    // Taken after one step, at stop 2. The columns include the last ones of the two segment
    // panels, 24 and 40, and the monitor's own last, 150.
    for (int c : {1, 24, 40, 52, 150})
        EXPECT_EQ(form.cell(c), DigitValue(int16_t(2000 + c))) << c;
    // The matrix is hidden in this model, yet its canvas exists.
    EXPECT_EQ(form.stopNameMatrix->canvas().isNull(), false);

    tp->controlPanel().eraseButton->setChecked(true);
    EXPECT_EQ(form.cell(52), DigitValue(QString()));

    // Its own settings file, with no digit settings after the count.
    tp->settings().save();
    QFile saved(tp->settingsFile().settingsPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.fileName().endsWith(QStringLiteral("/rklcd.in4")));
    const QByteArray bytes = saved.readAll();
    // The count is 0, so it forms the last two bytes; in the 40-cell file 240 more bytes follow
    // it.
    EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + bytes.size() - 2), 0);
}

TEST(ModelOption, NamesTheSettingsAfterTheModel)
{
    // Lends its folder and fakes but is not started itself. Declared before prog, it is destroyed
    // after it, so the fakes outlast the program that uses them.
    TestProgram files; // its folder and fakes
    Program prog(Services{files.resLib, files.clock, files.pictures, files.shell, files.media,
                          files.speech, files.exePath()},
                 QStringLiteral("rk40"));
    prog.messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };
    prog.start();
    EXPECT_EQ(prog.model().kind(), PanelModel::Kind::Led40);
    EXPECT_EQ(prog.baseName(), QStringLiteral("rk40"));
    // The executable is still called rk24 here. The model name given to Program decides the
    // settings files, the title and the number of cells, while exeBaseName() goes on naming the
    // executable.
    EXPECT_EQ(prog.exeBaseName(), QStringLiteral("rk24"));
    EXPECT_EQ(QFileInfo(prog.settingsFile().settingsPath()).fileName(), QStringLiteral("rk40.in4"));
    EXPECT_EQ(QFileInfo(prog.displayWindow().displaySettingsPath()).fileName(),
              QStringLiteral("rk40.display.ini"));
    EXPECT_EQ(prog.displayWindow().windowTitle(), QStringLiteral("ルミカド - 型番:rk40"));
    // The cells follow the model name as well: 40 and the information cell, although the
    // executable is rk24.
    EXPECT_EQ(prog.displayWindow().segmentCells.size(), 41u);
    prog.quit();
}

} // namespace
