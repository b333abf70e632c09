// SPDX-License-Identifier: MIT
#include "platform/TicketPluginHost.h"
#include "ticket/BarcodeEncoder.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using S = BarcodeEncoder::Symbology;

// What a real reader finds in the picture, sorted and joined by spaces; empty when nothing.
std::string decode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ticket.png"));
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(image.save(file));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    EXPECT_TRUE(zbar.waitForFinished(20000));
    QStringList found =
        QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Makes the result independent of the order in which the reader finds the codes; digits sort
    // before letters, so the ticket number's code precedes the one that starts with A.
    found.sort();
    return found.join(u' ').toStdString();
}

bool haveZbar()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// Paints encoder output as a picture: the elements are widths in modules, alternately bar and
// space, beginning with a bar. `module` is the width of one module in pixels.
QImage symbol(const std::vector<int> &elements, int module)
{
    // The blank margin on each side, without which a reader may not find the code's ends.
    const int quiet = BarcodeEncoder::QuietZone * module;
    QImage image(BarcodeEncoder::width(elements) * module + 2 * quiet, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    int x = quiet;
    // x must move on before i does: it adds the width of the element just handled. The other way
    // round it would add the next one's and read past the end after the last.
    for (size_t i = 0; i < elements.size(); x += elements[i] * module, ++i) {
        if (i % 2 == 0)
            p.fillRect(x, 0, elements[i] * module, image.height(), Qt::black);
    }
    return image;
}

} // namespace

TEST(BarcodeEncoder, RefusesWhatTheSymbologyCannotCarry)
{
    // In turn: an odd number of digits, a letter among digits, a guard letter inside the data, no
    // data, a wide ratio other than the 2 and 3 used below, and a start character that is no
    // guard.
    EXPECT_TRUE(BarcodeEncoder::encode(S::Itf, QStringLiteral("123"), 3).empty());
    EXPECT_TRUE(BarcodeEncoder::encode(S::Itf, QStringLiteral("12a4"), 3).empty());
    EXPECT_TRUE(BarcodeEncoder::encode(S::Nw7, QStringLiteral("1A2"), 3).empty());
    EXPECT_TRUE(BarcodeEncoder::encode(S::Nw7, QString(), 3).empty());
    EXPECT_TRUE(BarcodeEncoder::encode(S::Nw7, QStringLiteral("12"), 4).empty());
    EXPECT_TRUE(BarcodeEncoder::encode(S::Nw7, QStringLiteral("12"), 3, u'E', u'A').empty());
}

// Every character of both tables, read back by a real reader.
TEST(BarcodeEncoder, ReaderDecodesEveryCharacter)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    const struct
    {
        S symbology;
        const char *data;
        QChar start, stop;
        int wide;
        const char *read;
    } cases[] = {
        {S::Nw7, "0123456789", u'A', u'B', 3, "A0123456789B"},
        {S::Nw7, "-$:/.+", u'C', u'D', 3, "C-$:/.+D"},
        {S::Nw7, "9876543210", u'D', u'A', 2, "D9876543210A"},
        {S::Itf, "0123456789", u'A', u'A', 3, "0123456789"},
        {S::Itf, "98765432", u'A', u'A', 2, "98765432"},
    };
    for (const auto &c : cases) {
        const auto elements = BarcodeEncoder::encode(c.symbology, QString::fromLatin1(c.data),
                                                     c.wide, c.start, c.stop);
        EXPECT_EQ(decode(symbol(elements, 3)), c.read) << c.data;
    }
}

// The sample's two codes carry route, flag and stop, and ticket and stop; a code whose numbers
// lie outside the declared ranges is left off.
TEST(TicketBarcodes, DrawnTicketDecodesToItsDeclaredContent)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    // For 12, 7, 5 the first code is the ticket 0007 and the stop 05; the second is the route 012,
    // the flag 0 and the stop 05 between the guards A and B. Route 1000 or 0 drops only the second
    // code, ticket 10000 or -1 only the first, and stop 61 or 0 both, as both carry it.
    const struct
    {
        int32_t keito;
        int16_t seiri, stop;
        const char *read;
    } cases[] = {
        {12, 7, 5, "000705 A012005B"},
        {999, 9999, 60, "999960 A999060B"},
        {1000, 7, 5, "000705"},
        {0, 7, 5, "000705"},
        {12, 10000, 1, "A012001B"},
        {12, -1, 1, "A012001B"},
        {12, 7, 61, ""},
        {12, 7, 0, ""},
    };
    const int scale = 4;
    for (const auto &c : cases) {
        QImage image(230 * scale, 116 * scale, QImage::Format_RGB32);
        // The plug-in draws in units of 230 by 116 while the picture has four pixels to each,
        // which keeps narrow bars wide enough for the reader.
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        QString stopName = QStringLiteral("市民病院前");
        TicketPluginHost().drawSeiriken(QStringLiteral(RK24_SOURCE_DIR "/data/plugins/barcode.4SP"),
                                        &image, stopName, QStringLiteral("05-01-2024"),
                                        QStringLiteral("08:15:30"), c.keito, c.seiri, c.stop, -1);
        image.setDevicePixelRatio(1);
        EXPECT_EQ(decode(image), c.read) << c.keito << " " << c.seiri << " " << c.stop;
    }
}
