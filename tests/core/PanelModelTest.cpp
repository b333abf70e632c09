// SPDX-License-Identifier: MIT
// The panel models: which name chooses which, the command line's --model, the label styles'
// list on each panel, and the settings file of each model.
#include "core/PanelModel.h"
#include "core/OptionInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using Kind = PanelModel::Kind;

TEST(PanelModelTest, EachModelHasItsColumnsAndCells)
{
    struct Case
    {
        const char *name;
        Kind kind;
        int columns, cells, rows;
    };
    for (const Case &c :
         {Case{"rk24", Kind::Led24, 24, 24, 3}, Case{"rk40", Kind::Led40, 40, 40, 5},
          Case{"rklcd", Kind::Lcd, 150, 0, 0}}) {
        const std::optional<PanelModel> m = PanelModel::named(QString::fromLatin1(c.name));
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->kind(), c.kind);
        EXPECT_EQ(m->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(m->columns(), c.columns) << c.name;
        EXPECT_EQ(m->segmentCells(), c.cells) << c.name;
        EXPECT_EQ(m->rows(), c.rows) << c.name;
        EXPECT_EQ(m->hasInfoCells(), c.cells > 0) << c.name;
    }
    EXPECT_FALSE(PanelModel::named(u"RK40"));
    EXPECT_FALSE(PanelModel::named(u"rk40.exe"));
}

// The build, the install rules and the scripts read the models from cmake/PanelModels.txt: the
// same models in the same order, with the digit sets and columns of the table.
TEST(PanelModelTest, ModelListOfTheBuildAgreesWithTheTable)
{
    QFile file(QStringLiteral(RK24_SOURCE_DIR "/cmake/PanelModels.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const std::vector<PanelModel> table = PanelModel::all();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front(), PanelModel()); // the executable's own model comes first
    size_t i = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("[ \\t]+")));
        ASSERT_EQ(fields.size(), 5) << line.toStdString();
        ASSERT_LT(i, table.size()) << "not in the table: " << line.toStdString();
        EXPECT_EQ(fields[0], table[i].name());
        EXPECT_EQ(fields[1].toInt(), table[i].segmentCells()) << line.toStdString();
        EXPECT_EQ(fields[2].toInt(), table[i].columns()) << line.toStdString();
        ++i;
    }
    EXPECT_EQ(i, table.size()) << "the list lacks models of the table";
}

TEST(PanelModelTest, CommandLineAndExecutableNameChooseTheModel)
{
    struct Case
    {
        QStringList args;
        QString exe;
        Kind kind;
        QString baseName; // what the settings are named after
        bool refused;
    };
    const QString m = QStringLiteral("--model");
    const Case cases[] = {
        {{}, "rk24", Kind::Led24, "rk24", false},
        {{}, "rk40", Kind::Led40, "rk40", false},
        {{}, "rklcd", Kind::Lcd, "rklcd", false},
        // Any other name runs the 24-cell panel under its own name, as it always has.
        {{}, "rumikado", Kind::Led24, "rumikado", false},
        {{m, "rk40"}, "rk24", Kind::Led40, "rk40", false},
        {{"--model=rklcd"}, "rumikado", Kind::Lcd, "rklcd", false},
        {{"-platform", "xcb", m, "rk24"}, "rk40", Kind::Led24, "rk24", false},
        {{m, "rk99"}, "rk24", Kind::Led24, "rk24", true},
        {{"--model="}, "rk24", Kind::Led24, "rk24", true},
        {{m}, "rk40", Kind::Led40, "rk40", true},
    };
    for (const Case &c : cases) {
        const ModelChoice choice = chooseModel(c.args, c.exe);
        const std::string what = (c.args.join(' ') + " / " + c.exe).toStdString();
        EXPECT_EQ(choice.error.isEmpty(), !c.refused) << what;
        if (c.refused) {
            // The message names what can be chosen.
            EXPECT_TRUE(choice.error.contains(QStringLiteral("rk24, rk40, rklcd"))) << what;
            continue;
        }
        EXPECT_EQ(choice.model.kind(), c.kind) << what;
        EXPECT_EQ(choice.baseName, c.baseName) << what;
        EXPECT_EQ(choice.option.isEmpty(), !c.args.join(' ').contains(m)) << what;
    }
    EXPECT_TRUE(chooseModel({m, QStringLiteral("rk99")}, QStringLiteral("rk24"))
                    .error.contains(QStringLiteral("rk99")));
}

TEST(PanelModelTest, StyleListEndsInEachPanelsHighestNumber)
{
    // The 24-cell list exactly as it has always read.
    const QStringList rk24{
        "1,2,3... 24 （既定の表示）", "0,1,2... 23",           "「なし」、1,2... 23",
        "「なし」、2,3... 24",        "「無券」、1,2... 23",   "「無券」、2,3... 24",
        "「券なし」、1,2... 23",      "「券なし」、2,3... 24", "「券無し」、1,2... 23",
        "「券無し」、2,3... 24",      "(無地)、1,2... 23",     "(無地)、2,3... 24"};
    EXPECT_EQ(TicketNumberStyles::items(24), rk24);

    const QStringList rk40 = TicketNumberStyles::items(40);
    ASSERT_EQ(rk40.size(), 12);
    EXPECT_EQ(rk40[0], QStringLiteral("1,2,3... 40 （既定の表示）"));
    EXPECT_EQ(rk40[1], QStringLiteral("0,1,2... 39"));
    EXPECT_EQ(rk40[4], QStringLiteral("「無券」、1,2... 39"));
    EXPECT_EQ(rk40[11], QStringLiteral("(無地)、2,3... 40"));
}

TEST(PanelModelTest, LabelNumbersRunToTheLastLabel)
{
    struct Case
    {
        int style, label, labels, number;
    };
    for (const Case &c :
         {Case{0, 40, 40, 40}, Case{1, 40, 40, 39}, Case{1, 1, 40, 0}, Case{2, 1, 40, -1},
          Case{2, 40, 40, 39}, Case{3, 40, 40, 40}, Case{10, 33, 40, 32}, Case{0, 41, 40, -1},
          Case{0, 25, 24, -1}, Case{12, 5, 40, -1}, Case{0, 150, 150, 150}})
        EXPECT_EQ(TicketNumberStyles::number(c.style, c.label, c.labels), c.number)
            << c.style << " " << c.label << "/" << c.labels;
}

// Each model's settings file: the count field says how many digit sets follow, and reading
// takes the model's number of them whatever it says.
TEST(PanelModelTest, SettingsFileHoldsOneDigitSetPerSegmentCell)
{
    struct Case
    {
        int cells;
        qsizetype size; // all texts empty but the ten-character date
    };
    for (const Case &c : {Case{24, 392}, Case{40, 392 + 16 * 6}, Case{0, 392 - 24 * 6}}) {
        SettingsCodec::Record r;
        r.OptionInfo.FixedDate = QStringLiteral("2009/12/31");
        r.DigitInfo.resize(size_t(c.cells));
        for (int i = 0; i < c.cells; ++i)
            r.DigitInfo[size_t(i)] = {int16_t(i % 3), int16_t(i % 4), int16_t(100 + i)};
        const QByteArray file = SettingsCodec::encode(r);
        ASSERT_EQ(file.size(), c.size) << c.cells;
        const qsizetype countAt = file.size() - 2 - c.cells * 6;
        EXPECT_EQ(qFromLittleEndian<int16_t>(file.constData() + countAt), c.cells);
        if (c.cells > 0) {
            // FillZero of the last cell ends the file.
            EXPECT_EQ(qFromLittleEndian<int16_t>(file.constData() + file.size() - 2),
                      100 + c.cells - 1);
        }

        const SettingsCodec::Record read = SettingsCodec::decode(file, c.cells);
        EXPECT_EQ(read.DigitCount, c.cells);
        EXPECT_EQ(read.DigitInfo, r.DigitInfo) << c.cells;
        EXPECT_EQ(SettingsCodec::encode(read), file) << c.cells;
    }
}

TEST(PanelModelTest, FortyCellReaderTakesFortySetsWhateverTheCount)
{
    SettingsCodec::Record r;
    r.DigitInfo.assign(40, DigitSet{1, 2, 0});
    r.DigitInfo[39] = {0, 1, 1};
    QByteArray file = SettingsCodec::encode(r);
    qToLittleEndian(int16_t(24), file.data() + file.size() - 2 - 40 * 6);
    const SettingsCodec::Record read = SettingsCodec::decode(file, 40);
    EXPECT_EQ(read.DigitCount, 24);
    EXPECT_EQ(read.DigitInfo, r.DigitInfo);
    // A 24-cell file is too short for forty sets: refused whole, as any cut file.
    SettingsCodec::Record small;
    EXPECT_THROW(SettingsCodec::decode(SettingsCodec::encode(small), 40), std::exception);
}

} // namespace
