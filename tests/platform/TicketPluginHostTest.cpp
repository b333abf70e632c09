// SPDX-License-Identifier: MIT
#include "platform/TicketPluginHost.h"

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Runs TicketPluginHost on the sample .4SP plugins in the source tree and checks what they
// declare, the texts they put into widgets and the tickets they draw. Drawing is judged by
// comparing images, not by reading the print: draw paints one ticket on a fresh white image with
// the other details fixed, so two results differ only through the arguments that were varied.
// isBlank tells whether anything was painted at all.
const QString Samples = QStringLiteral(RK24_SOURCE_DIR "/data/plugins/");

QImage draw(const QString &plugin, const QString &date, int16_t corp = -1,
            QString stopName = QStringLiteral("市民病院前"))
{
    QImage image(240, 130, QImage::Format_RGB32);
    image.fill(Qt::white);
    TicketPluginHost().drawSeiriken(plugin, &image, stopName, date, QStringLiteral("08:15:30"), 12,
                                    7, 5, corp);
    return image;
}

bool isBlank(const QImage &image)
{
    // The size and format are taken from the image under test, since a difference in either would
    // make the comparison fail.
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
}

} // namespace

TEST(TicketPluginHost, SamplesDeclareTheirCapabilities)
{
    struct Case
    {
        const char *file;
        PlgInfo expected;
    };
    const Case cases[] = {
        {"plain.4SP", {0, 220, 100, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"barcode.4SP", {0, 230, 116, 1, 1, 1, 1, 1, 2, 999, 0, 1, 60, 0}},
        {"companies.4SP", {0, 220, 93, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 3}},
    };
    TicketPluginHost host;
    for (const Case &c : cases) {
        PlgInfo info;
        ASSERT_EQ(host.getPlgInfo(Samples + QLatin1String(c.file), info), 1) << c.file;
        // Comparing the records as raw memory covers all fields at once, so a wrong value in any
        // of them fails the case.
        EXPECT_EQ(std::memcmp(&info, &c.expected, sizeof info), 0) << c.file;
    }
}

TEST(TicketPluginHost, AppendsCompanyNamesAndReplacesRemarks)
{
    TicketPluginHost host;
    QComboBox list;
    // An entry is already there so that appending can be told from replacing: 1 plus the 3 names
    // of companies.4SP makes 4, and the new names start at index 1.
    list.addItem(QStringLiteral("前の社名"));
    host.setCorpAddList(Samples + QStringLiteral("companies.4SP"), &list);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(1), QStringLiteral("ルミナ交通"));
    EXPECT_EQ(list.itemText(3), QStringLiteral("北浜観光自動車"));

    QPlainTextEdit remarks(QStringLiteral("古い特記事項"));
    host.setPlgComment(Samples + QStringLiteral("plain.4SP"), &remarks);
    EXPECT_TRUE(remarks.toPlainText().startsWith(QStringLiteral("日付と乗車停留所名を印字する")));
    // One newline means two lines in all, so the old remark was not kept below the new text.
    EXPECT_EQ(remarks.toPlainText().count(u'\n'), 1);
}

TEST(TicketPluginHost, RefusedFileChangesNothing)
{
    const QString bad = Samples + QStringLiteral("missing.4SP");
    TicketPluginHost host;
    QComboBox list;
    host.setCorpAddList(bad, &list);
    EXPECT_EQ(list.count(), 0);
    QPlainTextEdit remarks(QStringLiteral("古い特記事項"));
    host.setPlgComment(bad, &remarks);
    EXPECT_EQ(remarks.toPlainText(), QStringLiteral("古い特記事項"));
    EXPECT_TRUE(isBlank(draw(bad, QStringLiteral("05-01-2024"))));
    // Null targets must be put up with: the widget here and the image below. These calls have no
    // result to check; the test passes this part by getting through it.
    host.setCorpAddList(Samples + QStringLiteral("companies.4SP"), nullptr);
    QString stopName;
    host.drawSeiriken(Samples + QStringLiteral("plain.4SP"), nullptr, stopName, {}, {}, 0, 0, 0,
                      -1);
    QImage unsized; // a pane never sized yet
    host.drawSeiriken(Samples + QStringLiteral("plain.4SP"), &unsized, stopName, {}, {}, 0, 0, 0,
                      -1);
    EXPECT_TRUE(unsized.isNull());
}

TEST(TicketPluginHost, BothDateFormsPrintTheSameTicket)
{
    const QString plain = Samples + QStringLiteral("plain.4SP");
    const QImage hyphens = draw(plain, QStringLiteral("05-01-2024"));
    EXPECT_FALSE(isBlank(hyphens));
    // The hyphen form puts the month first, so 05-01-2024 is 1 May, the same day as 2024/05/01.
    EXPECT_EQ(hyphens, draw(plain, QStringLiteral("2024/05/01")));
    // A different day must change the picture; without this check, a plugin that left out the date
    // would pass the one above.
    EXPECT_NE(hyphens, draw(plain, QStringLiteral("2024/05/02")));
}

TEST(TicketPluginHost, CompanyIndexChoosesTheName)
{
    const QString companies = Samples + QStringLiteral("companies.4SP");
    const QString date = QStringLiteral("05-01-2024");
    // Three names give the indexes 0 to 2. Both -1, meaning none chosen, and 99, past the end,
    // fall back to the first name.
    EXPECT_EQ(draw(companies, date, -1), draw(companies, date, 0));
    EXPECT_EQ(draw(companies, date, 99), draw(companies, date, 0));
    EXPECT_NE(draw(companies, date, 1), draw(companies, date, 0));
}

TEST(TicketPluginHost, DrawsOnlyInsideTheTicketAndKeepsTheName)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QString stopName = QStringLiteral("とても長い停留所の名前がここに入ります前");
    // The name is handed over as a variable the call could alter, so a copy is kept to compare
    // with afterwards.
    const QString handed = stopName;
    TicketPluginHost().drawSeiriken(Samples + QStringLiteral("plain.4SP"), &image, stopName,
                                    QStringLiteral("2024/05/01"), QStringLiteral("08:15:30"), 12, 7,
                                    5, -1);
    EXPECT_EQ(stopName, handed);
    EXPECT_FALSE(isBlank(image.copy(0, 0, 220, 100)));
    // plain.4SP declares a ticket of 220 x 100. The strip to the right, 180 wide, and the one
    // below, 200 high, together cover the rest of the 400 x 300 image, so a long name running over
    // the edge would show up here.
    EXPECT_TRUE(isBlank(image.copy(220, 0, 180, 300)));
    EXPECT_TRUE(isBlank(image.copy(0, 100, 400, 200)));
}
