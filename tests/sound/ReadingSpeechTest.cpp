// SPDX-License-Identifier: MIT
#include "sound/ReadingSpeech.h"

#include "common/FakeSpeechEngine.h"
#include "core/KanaReading.h"
#include "core/RubyText.h"
#include "sound/VoiceChoices.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs ReadingSpeech over a fake engine and checks which text arrives there: kana from the
// analyser or from the text's own 《》 readings, or the words as written, depending on the engine's
// name and the readings choice. A text may wait for the analyser first, so the tests poll the
// fake's spoken list through waitSpoken rather than look right after speak. Calls that carry no
// text are expected to pass through to the engine, and its losses and returns to come out at the
// wrapper's handlers. The last test leaves speech aside and takes VoiceChoices through its ini
// file and back.
class NamedEngine : public FakeSpeechEngine
{
public:
    QString engineName() const override { return name; }
    void useChoicesFile(const QString &path) override { choicesFile = path; }
    QString name = QStringLiteral("speechd");
    QString choicesFile;
};

// Runs the event loop while it polls and gives up with false after 5 s. The test is `>=`, so more
// texts than asked for also pass; a test that needs an exact number compares the list itself.
bool waitSpoken(const FakeSpeechEngine &engine, int count)
{
    return QTest::qWaitFor([&] { return engine.spoken.size() >= count; }, 5000);
}

// What reaches an engine that cannot read kanji: the analyser's kana, the text's own readings,
// never the notation; the first announcement waits for the analyser, later ones do not.
TEST(ReadingSpeech, AnEngineThatCannotReadKanjiGetsKana)
{
    if (!KanaReading().open())
        GTEST_SKIP() << "no MeCab with mecab-ipadic-utf8";
    NamedEngine engine;
    ReadingSpeech speech(engine);
    EXPECT_TRUE(speech.readingsWanted());
    speech.speak(QStringLiteral("次は、市役所前です。"));
    // Expected true right after speak, even while the text still waits for the analyser.
    EXPECT_TRUE(speech.speaking());
    ASSERT_TRUE(waitSpoken(engine, 1));
    EXPECT_TRUE(speech.analyserReady());
    speech.speak(QStringLiteral("次は、東港《ひがしこう》ターミナルです。"));
    ASSERT_EQ(engine.spoken.size(), 2); // at once now
    for (const QString &s : engine.spoken) {
        EXPECT_FALSE(RubyText::containsKanji(s)) << s.toStdString();
        EXPECT_FALSE(s.contains(QChar(u'《'))) << s.toStdString();
    }
    EXPECT_TRUE(engine.spoken[1].contains(QStringLiteral("ひがしこう")));
}

// The tape listens to this wrapper, not to the engine: both ways of the server must reach it.
TEST(ReadingSpeech, TheEngineGoingAndComingBackIsPassedOn)
{
    NamedEngine engine;
    ReadingSpeech speech(engine);
    // Both handlers write to one list, so the comparison below checks the order as well as the
    // calls.
    QStringList heard;
    speech.setUnavailableHandler([&] { heard << QStringLiteral("lost"); });
    speech.setAvailableAgainHandler([&] { heard << QStringLiteral("back"); });
    engine.becomeUnavailable();
    engine.becomeAvailable();
    EXPECT_EQ(heard, QStringList({QStringLiteral("lost"), QStringLiteral("back")}));
}

TEST(ReadingSpeech, AStopBeforeTheAnalyserIsReadySpeaksNothing)
{
    NamedEngine engine;
    ReadingSpeech speech(engine);
    speech.speak(QStringLiteral("次は、本町です。"));
    speech.stop();
    EXPECT_FALSE(speech.speaking());
    // Waits for analyserTried, not analyserReady: this test has no MeCab skip and must also pass
    // where the analyser cannot open. The short wait after it gives a text wrongly kept after stop
    // the time to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech.analyserTried(); }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(engine.spoken.isEmpty());
    // A newer announcement replaces one still waiting.
    NamedEngine other;
    ReadingSpeech second(other);
    second.speak(QStringLiteral("一"));
    second.speak(QStringLiteral("終点《しゅうてん》"));
    ASSERT_TRUE(waitSpoken(other, 1));
    QTest::qWait(20);
    // The whole list is compared, so a late 一 would fail here too. The text brings its own
    // reading, so the result needs no dictionary.
    EXPECT_EQ(other.spoken, QStringList({QStringLiteral("しゅうてん")}));
}

// An engine that reads kanji, or the choice of the text as written, gets the words without the
// notation; the choice to read always overrides the engine.
TEST(ReadingSpeech, TheChoiceAndTheEngineDecide)
{
    const QString text = QStringLiteral("次は、｜本町《ほんまち》です。");
    const struct
    {
        const char *engine;
        VoiceChoices::Readings choice;
        bool kana;
    } cases[] = {
        {"sapi", VoiceChoices::Readings::Auto, false},
        {"speechd", VoiceChoices::Readings::Never, false},
        {"sapi", VoiceChoices::Readings::Always, true},
        {"speechd", VoiceChoices::Readings::Auto, true},
        {"", VoiceChoices::Readings::Auto, true},
    };
    for (const auto &c : cases) {
        NamedEngine engine;
        // Set before the wrapper is built, so that it meets the case's name from the start.
        engine.name = QString::fromUtf8(c.engine);
        ReadingSpeech speech(engine);
        speech.setReadings(c.choice);
        EXPECT_EQ(speech.readingsWanted(), c.kana) << c.engine;
        speech.speak(text);
        ASSERT_TRUE(waitSpoken(engine, 1)) << c.engine;
        // With kana wanted, only the part with its own reading is checked, since the rest of the
        // sentence depends on the analyser. Without it the whole text is known: ｜ and 《ほんまち》 go,
        // 本町 stays.
        if (c.kana)
            EXPECT_TRUE(engine.spoken[0].contains(QStringLiteral("ほんまち"))) << c.engine;
        else
            EXPECT_EQ(engine.spoken[0], QStringLiteral("次は、本町です。")) << c.engine;
    }
}

TEST(ReadingSpeech, PassesTheRestThroughAndForwardsALostEngine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rk24.voice.ini"));
    VoiceChoices kept;
    // Differs from the default, Auto, so readings() returning it below proves that the file was
    // read.
    kept.readings = VoiceChoices::Readings::Never;
    ASSERT_TRUE(VoiceChoices::save(path, kept).isEmpty());

    NamedEngine engine;
    ReadingSpeech speech(engine);
    int lost = 0;
    speech.setUnavailableHandler([&] { ++lost; });
    speech.useChoicesFile(path);
    EXPECT_EQ(speech.readings(), VoiceChoices::Readings::Never);
    EXPECT_EQ(engine.choicesFile, path);
    EXPECT_TRUE(speech.create());
    speech.settingsDialog(nullptr, QStringLiteral("音声の調節"));
    engine.becomeUnavailable();
    EXPECT_EQ(lost, 1);
    speech.release();
    EXPECT_EQ(engine.log, QStringList({"create", "dialog 音声の調節", "release"}));
}

TEST(VoiceChoices, KeptBesideTheSettingsFileAndReadBack)
{
    EXPECT_EQ(VoiceChoices::pathBeside(QStringLiteral("/a/b/rk40.in4")),
              QStringLiteral("/a/b/rk40.voice.ini"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rk24.voice.ini"));
    VoiceChoices c;
    c.engine = QStringLiteral("speechd");
    // Quotes, comma, @ and semicolon can have a meaning in ini files; the name has to come back
    // unchanged all the same.
    c.voice = QStringLiteral("Japanese, \"male\" @1 ;x");
    c.rate = 0.3;
    c.pitch = -0.5;
    c.volume = 0.8;
    c.readings = VoiceChoices::Readings::Always;
    ASSERT_TRUE(VoiceChoices::save(path, c).isEmpty());
    EXPECT_EQ(VoiceChoices::load(path), c);

    // Nothing there, or nonsense: the defaults, field by field.
    EXPECT_EQ(VoiceChoices::load(dir.filePath(QStringLiteral("none.ini"))), VoiceChoices());
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("[Voice]\nRate=fast\nPitch=7\nVolume=nan\nReadings=sometimes\n\xff\xfe");
    bad.close();
    const VoiceChoices read = VoiceChoices::load(path);
    EXPECT_FALSE(read.rate);
    EXPECT_EQ(read.pitch, 1.0); // clamped
    // A number parser may accept nan, and comparing cannot clamp it, so it is expected to be
    // dropped where the 7 above is limited to 1.
    EXPECT_FALSE(read.volume);
    EXPECT_EQ(read.readings, VoiceChoices::Readings::Auto);

    // A folder that cannot be written: a message, no exception.
    EXPECT_FALSE(
        VoiceChoices::save(dir.filePath(QStringLiteral("no/such/x.voice.ini")), c).isEmpty());
}

} // namespace
