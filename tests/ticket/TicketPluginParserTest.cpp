// SPDX-License-Identifier: MIT
#include "ticket/TicketPluginParser.h"
#include "core/RkError.h"
#include "platform/TicketPluginHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Feeds TicketPluginParser byte arrays and checks that valid ones give the declared values and
// faulty ones throw RkError. Most inputs are made from base(), a small valid file, with replaced()
// changing one piece or a few lines added, so that a refusal can be put down to that change. The
// limit tests also look at the message, because a throw alone does not tell which rule was broken.
// The remaining tests cut a sample file short, go through TicketPluginHost, which reports failure
// by returning 0, and parse the example in the documentation, so a change to the format has to
// keep those files in step.
const QString Samples = QStringLiteral(RK24_SOURCE_DIR "/data/plugins/");

// The smallest plug-in that prints a stop name and a bar code.
QByteArray base()
{
    // The declarations and the elements have to agree: CanChimei goes with {chimei}, and
    // BarcodeCount with the one barcode line. The code's 2 + 2 digits make an even number, as ITF
    // needs, and KeitoMax 99 and StopMax 60 both fit two digits. Many cases below break just one
    // of these ties.
    return "RK4SP 1\n"
           "[info]\n"
           "PrevWidth = 200\nPrevHeight = 100\n"
           "CanDate = 0\nCanTime = 0\nCanKeitoNo = 0\nCanChimei = 1\n"
           "CanBarcode = 1\nBarcodeCount = 1\nKeitoMax = 99\nBarcodeKeitoMode = 0\n"
           "StopMin = 1\nStopMax = 60\nCorpSwitch = 0\n"
           "[ticket]\n"
           "text rect=0,0,200,20 \"{chimei}\"\n"
           "barcode type=itf rect=0,40,200,30 \"{keito:2}{stop:2}\"\n";
}

QByteArray replaced(const char *from, const char *to)
{
    QByteArray b = base();
    // Without this check, a later edit of base() could leave a case testing the unchanged, valid
    // file. Every occurrence is replaced, so `from` should be long enough to occur once.
    EXPECT_TRUE(b.contains(from)) << from;
    return b.replace(from, to);
}

QByteArray readSample(const char *name)
{
    QFile f(Samples + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(TicketPluginParser, AcceptsTheBaseWithItsDeclarations)
{
    const TicketPlugin p = TicketPluginParser::parse(base());
    EXPECT_EQ(p.info.PrevWidth, 200);
    EXPECT_EQ(p.info.StopMax, 60);
    EXPECT_EQ(p.elements.size(), 2u);
}

TEST(TicketPluginParser, AcceptsBomCrLfCommentsAndBracketsInRemarks)
{
    QByteArray b = "\xEF\xBB\xBF# 先頭の注記\n" + base();
    // Done before the remarks are added: they already end in CR LF, and a second pass would double
    // their CR.
    b.replace("\n", "\r\n");
    b += "[remarks]\r\n\r\n[注意] 角括弧も本文です\r\n# これも本文\r\n\r\n";
    TicketPlugin p;
    try {
        p = TicketPluginParser::parse(b);
    } catch (const RkError &e) {
        FAIL() << qPrintable(e.description());
    }
    // Blank lines at both ends are gone and line ends are plain LF. A line in brackets or one
    // starting with # stays text here, though elsewhere it would be a section or a comment.
    EXPECT_EQ(p.remarks, QStringLiteral("[注意] 角括弧も本文です\n# これも本文"));
}

TEST(TicketPluginParser, RefusesFaultyFiles)
{
    const QByteArray huge = base() + QByteArray(TicketPluginParser::MaxFileBytes, '#');
    QByteArray manyLines = base();
    // These come on top of the lines base() already has, so the total is over the limit whatever
    // its value; the elements below work the same way.
    for (int i = 0; i < TicketPluginParser::MaxLines; ++i)
        manyLines += "#\n";
    QByteArray manyElements = base();
    for (int i = 0; i < TicketPluginParser::MaxElements; ++i)
        manyElements += "box rect=0,0,10,10\n";
    QByteArray manyCompanies = replaced("CorpSwitch = 0", "CorpSwitch = 32") + "[companies]\n";
    // `<=` makes one name more than the limit.
    for (int i = 0; i <= TicketPluginParser::MaxCompanies; ++i)
        manyCompanies += "社" + QByteArray::number(i) + "\n";

    // Some cases need their numbers: the NUL byte starts as a # because a C string cannot carry
    // it, and base() has no other #. mid(8) cuts off the line "RK4SP 1". 0xC8 is 200, the valid
    // width, so only its spelling is at fault. A rect from 10 with width 200 ends at 210, outside
    // the 200 declared. {keito:3}{stop:2} makes five digits, odd for ITF. A StopMax or KeitoMax of
    // 100 needs three digits where the field has two.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", ""},
        {"only comments", "# nothing\n"},
        {"huge", huge},
        {"many lines", manyLines},
        {"many elements", manyElements},
        {"many companies", manyCompanies},
        {"long line", base() + "# " + QByteArray(2000, 'x') + "\n"},
        {"NUL byte", replaced("[ticket]", "[ticket]#").replace('#', '\0')},
        {"bad UTF-8", replaced("{chimei}", "\xFF\xFE")},
        {"control char", replaced("{chimei}", "\x1B[2J")},
        {"other magic", replaced("RK4SP 1", "RK4SP")},
        {"other version", replaced("RK4SP 1", "RK4SP 2")},
        {"section before info", "RK4SP 1\n[ticket]\n" + base().mid(8)},
        {"no ticket", base().left(base().indexOf("[ticket]"))},
        {"unknown section", base() + "[logo]\n"},
        {"twice a section", base() + "[ticket]\n"},
        {"text outside a section", replaced("[info]\n", "stray\n[info]\n")},
        {"missing key", replaced("StopMin = 1\n", "")},
        {"unknown key", replaced("CorpSwitch = 0", "CorpSwitch = 0\nLogo = 1")},
        {"twice a key", replaced("CanTime = 0", "CanTime = 0\nCanTime = 0")},
        {"width too big", replaced("PrevWidth = 200", "PrevWidth = 100000")},
        {"width overflows", replaced("PrevWidth = 200", "PrevWidth = 99999999999999999999")},
        {"hex number", replaced("PrevWidth = 200", "PrevWidth = 0xC8")},
        {"negative", replaced("StopMin = 1", "StopMin = -1")},
        {"CanDate 2", replaced("CanDate = 0", "CanDate = 2")},
        {"unknown element", base() + "logo rect=0,0,10,10 \"a.png\"\n"},
        {"unknown attribute", replaced("text rect", "text onclick=1 rect")},
        {"twice an attribute", replaced("text rect", "text size=9 size=9 rect")},
        {"no rect", replaced("text rect=0,0,200,20 ", "text ")},
        {"rect outside", replaced("rect=0,0,200,20", "rect=10,0,200,20")},
        {"rect empty", replaced("rect=0,0,200,20", "rect=0,0,0,20")},
        {"rect three numbers", replaced("rect=0,0,200,20", "rect=0,0,200")},
        {"bad colour", replaced("text rect", "text color=red rect")},
        {"diagonal rule", base() + "rule from=0,0 to=10,10\n"},
        {"rule outside", base() + "rule from=0,0 to=201,0\n"},
        {"box with text", base() + "box rect=0,0,10,10 \"x\"\n"},
        {"two texts", replaced("\"{chimei}\"", "\"{chimei}\" \"b\"")},
        {"open quote", replaced("\"{chimei}\"", "\"{chimei}")},
        {"bad escape", replaced("{chimei}", "{chimei}\\n")},
        {"unknown field", replaced("{chimei}", "{chimei}{fare}")},
        {"open brace", replaced("{chimei}", "{chimei}{")},
        {"lone close brace", replaced("{chimei}", "{chimei}}")},
        {"bad date pattern", replaced("{chimei}", "{chimei}{date:yyyy-Q}")},
        {"width on a name", replaced("{chimei}", "{chimei:3}")},
        {"zero width", replaced("{keito:2}", "{keito:0}")},
        {"name in a bar code", replaced("{keito:2}{stop:2}", "{chimei}{stop:2}")},
        {"number without width in a bar code", replaced("{keito:2}", "{keito}")},
        {"odd ITF", replaced("{keito:2}{stop:2}", "{keito:3}{stop:2}")},
        {"letter in NW-7", replaced("type=itf", "type=nw7").replace("{keito:2}", "{keito:2}X")},
        {"guard letter inside NW-7",
         replaced("type=itf", "type=nw7").replace("{keito:2}{stop:2}", "A{stop:2}")},
        {"guard not a guard", replaced("type=itf", "type=nw7 start=E")},
        {"guard on ITF", replaced("type=itf", "type=itf start=A")},
        {"unknown symbology", replaced("type=itf", "type=qr")},
        {"bar code too wide", replaced("rect=0,40,200,30", "rect=0,40,60,30")},
        {"bar code too low", replaced("rect=0,40,200,30", "rect=0,40,200,7")},
        {"too many modules", replaced("type=itf", "type=itf module=4")},
        {"stop range over width", replaced("StopMax = 60", "StopMax = 100")},
        {"route range over width", replaced("KeitoMax = 99", "KeitoMax = 100")},
        {"stop range reversed", replaced("StopMin = 1", "StopMin = 61")},
        {"chimei not declared", replaced("CanChimei = 1", "CanChimei = 0")},
        {"date declared, not printed", replaced("CanDate = 0", "CanDate = 1")},
        {"count wrong", replaced("BarcodeCount = 1", "BarcodeCount = 2")},
        {"bar codes not declared",
         replaced("CanBarcode = 1\nBarcodeCount = 1", "CanBarcode = 0\nBarcodeCount = 0")},
        {"switch without names", replaced("CorpSwitch = 0", "CorpSwitch = 2")},
        {"names without switch", base() + "[companies]\nA社\nB社\n"},
        {"wrong name count", replaced("CorpSwitch = 0", "CorpSwitch = 3") + "[companies]\nA\nB\n"},
        {"company not declared", replaced("{chimei}", "{chimei}{corp}")},
    };
    for (const auto &[name, bytes] : cases) {
        // Any RkError passes, whichever rule raised it, so a new case should break one rule only.
        // An exception of another type fails the test.
        EXPECT_THROW(TicketPluginParser::parse(bytes), RkError) << name;
    }
}

// At each of these limits the file is read; one more is refused, and for its own reason.
TEST(TicketPluginParser, ReadsUpToALimitAndRefusesOneMore)
{
    using P = TicketPluginParser;
    // One name to match CorpSwitch = 1, so that only its length is in question.
    const auto company = [](int length) {
        return replaced("CorpSwitch = 0", "CorpSwitch = 1") + "[companies]\n" +
               QByteArray(length, 'A') + "\n";
    };
    // Remarks of lines of 100 characters (a line has a limit of its own).
    const auto remarks = [](int length) {
        QByteArray b = base() + "[remarks]\n";
        for (int left = length; left > 0;) {
            const int chunk = std::min(left, 100);
            b += QByteArray(chunk, 'x') + "\n";
            // The line break counts as a character of the remarks too. For 250 the lines are 100,
            // 100 and 48, and with the two breaks between them that makes 250; the last break is
            // trimmed as a trailing one.
            left -= chunk + 1;
        }
        return b;
    };
    const auto barcodes = [](int count) {
        // The 8 has to equal MaxBarcodes: a wrong count is refused as well, so if the limit
        // changes, the file at the limit fails until this number follows.
        QByteArray b = replaced("BarcodeCount = 1", "BarcodeCount = 8");
        // Starts at 1 because base() already holds one bar code.
        for (int i = 1; i < count; ++i)
            b += "barcode type=itf rect=0,40,200,30 \"{keito:2}{stop:2}\"\n";
        return b;
    };
    struct Case
    {
        const char *name;
        QByteArray atLimit, overLimit;
        QString reason;
    };
    const Case cases[] = {
        {"company name", company(P::MaxCompanyLength), company(P::MaxCompanyLength + 1),
         QStringLiteral("社名が長すぎます")},
        {"remarks", remarks(P::MaxRemarksLength), remarks(P::MaxRemarksLength + 1),
         QStringLiteral("特記事項が長すぎます")},
        {"bar codes", barcodes(P::MaxBarcodes), barcodes(P::MaxBarcodes + 1),
         QStringLiteral("バーコードが多すぎます")},
    };
    for (const Case &c : cases) {
        try {
            TicketPluginParser::parse(c.atLimit);
        } catch (const RkError &e) {
            ADD_FAILURE() << c.name << ": " << qPrintable(e.description());
        }
        try {
            TicketPluginParser::parse(c.overLimit);
            // Reached only when parse has not thrown.
            ADD_FAILURE() << c.name << " over the limit is read";
        } catch (const RkError &e) {
            // Looks for the reason anywhere in the message. For the bar codes this matters most:
            // one over the limit also contradicts the declared count, and only the text shows
            // which check came first.
            EXPECT_TRUE(e.description().contains(c.reason)) << qPrintable(e.description());
        }
    }
}

TEST(TicketPluginParser, NamesTheLineAtFault)
{
    try {
        TicketPluginParser::parse(replaced("text rect", "text onclick=1 rect"));
        FAIL();
    } catch (const RkError &e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("17行目")))
            << qPrintable(e.description());
    }
}

// Whatever point a copy broke off at, the shortened file is refused.
TEST(TicketPluginParser, RefusesEveryCutOfASample)
{
    const QByteArray whole = readSample("barcode.4SP");
    ASSERT_TRUE(whole.endsWith("\"\n"));
    // The longest cut tried here loses the closing quote and the line break. One byte more loses
    // only the line break, which is still a whole file, as the check after the loop states.
    for (qsizetype n = 0; n < whole.size() - 1; ++n) {
        EXPECT_THROW(TicketPluginParser::parse(QByteArrayView(whole).first(n)), RkError) << n;
    }
    EXPECT_NO_THROW(TicketPluginParser::parse(QByteArrayView(whole).first(whole.size() - 1)));
}

TEST(TicketPluginParser, HostRefusesWhatIsNoOrdinaryReadableFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.4SP"));
    // Opening a pipe for reading blocks until somebody writes to it, so the host has to look at
    // the kind of file first; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.4SP"));
    {
        // The inner block closes the file, so all its bytes are on disk before the host looks at
        // it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base());
        f.write(QByteArray(TicketPluginParser::MaxFileBytes, '#'));
    }
    TicketPluginHost host;
    for (const QString &path :
         {QString(), dir.filePath(QStringLiteral("missing.4SP")), dir.path(), fifo, big}) {
        // A new one for each path, so that a width left by an earlier round cannot hide or fake a
        // result.
        PlgInfo info;
        EXPECT_EQ(host.getPlgInfo(path, info), 0) << qPrintable(path);
        EXPECT_EQ(info.PrevWidth, 0);
    }
}

TEST(TicketPluginParser, ReferenceExampleIsAValidPlugin)
{
    QFile doc(QStringLiteral(RK24_SOURCE_DIR "/docs/ticket-plugin.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    const qsizetype start = text.indexOf("```\nRK4SP 1\n");
    ASSERT_GE(start, 0);
    // The 4 is the opening fence with its line break. Searching from there finds the closing fence
    // rather than the opening one again, and taking 4 off the length leaves just the text between
    // the two.
    const qsizetype end = text.indexOf("```", start + 4);
    const TicketPlugin p = TicketPluginParser::parse(text.mid(start + 4, end - start - 4));
    EXPECT_EQ(p.info.BarcodeCount, 2);
}
