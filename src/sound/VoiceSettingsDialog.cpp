// SPDX-License-Identifier: MIT
#include "sound/VoiceSettingsDialog.h"

#include "sound/QtSpeechEngine.h"
#include "sound/ReadingSpeech.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Rate and pitch run from -1 to 1, volume from 0 to 1; the sliders step by tenths.
constexpr int steps = 10;

// The maximum is the same for all three sliders; minimum is -steps for a range of -1 to 1 and 0
// for a range of 0 to 1. The page step equals the single step, so either moves the value by one
// tenth.
QSlider *makeSlider(QWidget *parent, const char *name, int minimum)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, steps);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setMinimumWidth(200);
    return slider;
}

} // namespace

VoiceSettingsDialog::VoiceSettingsDialog(QtSpeechEngine &engine, QWidget *owner)
    : QDialog(owner), m_engine(engine)
{
    setWindowTitle(QStringLiteral("音声の調節"));

    cboEngine = new QComboBox(this);
    cboEngine->setObjectName(QStringLiteral("cboEngine"));
    cboVoice = new QComboBox(this);
    cboVoice->setObjectName(QStringLiteral("cboVoice"));
    sldRate = makeSlider(this, "sldRate", -steps);
    sldPitch = makeSlider(this, "sldPitch", -steps);
    sldVolume = makeSlider(this, "sldVolume", 0);
    cboReadings = new QComboBox(this);
    cboReadings->setObjectName(QStringLiteral("cboReadings"));
    // In the order of VoiceChoices::Readings.
    cboReadings->addItems({QStringLiteral("自動（漢字を読めないエンジンにはかなで渡す）"),
                           QStringLiteral("かなに直して渡す"), QStringLiteral("書いたまま渡す")});
    lblReadings = new QLabel(this);
    lblReadings->setObjectName(QStringLiteral("lblReadings"));
    lblReadings->setTextFormat(Qt::PlainText);
    lblReadings->setWordWrap(true);
    cboReadings->setToolTip(QStringLiteral(
        "かなに直すときは、形態素解析器 MeCab の読みと、文中の 本町《ほんまち》 の読みを使います"));
    txtTest = new QLineEdit(QStringLiteral("次は、駅前です。"), this);
    txtTest->setObjectName(QStringLiteral("txtTest"));
    cmdTest = new QPushButton(QStringLiteral("試聴"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter in the test phrase presses this button, not the test button.
    cmdClose->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("エンジン："), cboEngine);
    form->addRow(QStringLiteral("声："), cboVoice);
    form->addRow(QStringLiteral("速さ："), sldRate);
    form->addRow(QStringLiteral("高さ："), sldPitch);
    form->addRow(QStringLiteral("音量："), sldVolume);
    form->addRow(QStringLiteral("漢字の読み："), cboReadings);
    form->addRow(QString(), lblReadings);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(txtTest, 1);
    testRow->addWidget(cmdTest);
    form->addRow(QStringLiteral("試聴文："), testRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);

    // Filled and set before the signals are connected. The first item added to an empty box
    // becomes current, and a connected handler would switch the engine to it just because the
    // dialog opened.
    cboEngine->addItems(QtSpeechEngine::engines());
    showValues();

    // When the engine refuses the switch, the box goes back to the one still in use, with its
    // signal blocked so that this does not start another switch. The voices and the values are
    // then read anew in both cases, since they belong to the engine.
    connect(cboEngine, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!m_engine.setEngine(name)) {
            const QSignalBlocker block(cboEngine);
            cboEngine->setCurrentText(m_engine.engine());
        }
        showValues();
    });
    // The index points into a list fetched again here, so it must have the order fillVoices()
    // showed. The range check covers -1, for no selection, and a list that has become shorter.
    connect(cboVoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QList<QVoice> voices = m_engine.voices();
        if (index >= 0 && index < voices.size())
            m_engine.setVoice(voices[index]);
    });
    // The cast matters: steps is an integer, so 3 / steps would be 0 rather than 0.3.
    connect(sldRate, &QSlider::valueChanged, this,
            [this](int v) { m_engine.setRate(double(v) / steps); });
    connect(sldPitch, &QSlider::valueChanged, this,
            [this](int v) { m_engine.setPitch(double(v) / steps); });
    connect(sldVolume, &QSlider::valueChanged, this,
            [this](int v) { m_engine.setVolume(double(v) / steps); });
    // The index is cast straight to VoiceChoices::Readings, so the items and the enum must stay in
    // step: 0 is Auto, 1 Always, 2 Never.
    connect(cboReadings, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (ReadingSpeech *readings = m_engine.readings(); readings && index >= 0)
            readings->setReadings(VoiceChoices::Readings(index));
    });
    // The phrase goes through the readings layer when there is one, so the test takes the kana
    // setting into account; otherwise it goes straight to the engine.
    connect(cmdTest, &QPushButton::clicked, this, [this] {
        ISpeechEngine *speech = m_engine.readings();
        if (!speech)
            speech = &m_engine;
        speech->stop();
        speech->speak(txtTest->text());
    });
    // There is nothing to cancel: each change has already gone to the engine.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void VoiceSettingsDialog::fillVoices()
{
    // Clearing and refilling moves the current index, first to the first voice added. Unblocked,
    // that would set this voice on the engine before the loop reaches the current one.
    const QSignalBlocker block(cboVoice);
    cboVoice->clear();
    const QList<QVoice> voices = m_engine.voices();
    const QVoice current = m_engine.voice();
    for (const QVoice &voice : voices) {
        cboVoice->addItem(voice.name());
        if (voice == current)
            cboVoice->setCurrentIndex(cboVoice->count() - 1);
    }
}

// Copies the state of the engine into the controls, never the other way. It runs once while the
// dialog is built and again after each choice in the engine box.
void VoiceSettingsDialog::showValues()
{
    {
        const QSignalBlocker block(cboEngine);
        cboEngine->setCurrentText(m_engine.engine());
    }
    fillVoices();
    // The sliders hold whole tenths, so the signals must stay quiet here: a rate of 0.25 shows as
    // 3, and the handler would write 0.3 back to the engine.
    const QSignalBlocker blockRate(sldRate), blockPitch(sldPitch), blockVolume(sldVolume);
    sldRate->setValue(qRound(m_engine.rate() * steps));
    sldPitch->setValue(qRound(m_engine.pitch() * steps));
    sldVolume->setValue(qRound(m_engine.volume() * steps));
    const QSignalBlocker blockReadings(cboReadings);
    const ReadingSpeech *readings = m_engine.readings();
    cboReadings->setEnabled(readings != nullptr);
    // Without a readings layer the box is disabled and shows item 2, the text as written, which
    // matches the label below.
    cboReadings->setCurrentIndex(readings ? int(readings->readings()) : 2);
    // The order of the tests matters: the problem text is asked for only after a load was tried
    // and the analyser is still not ready. The last branch tells that no load was tried yet;
    // showing the dialog does not start one.
    if (!readings)
        lblReadings->setText(QStringLiteral("読みは作りません"));
    else if (readings->analyserReady())
        lblReadings->setText(QStringLiteral("読みは MeCab（IPA 辞書）で作ります"));
    else if (readings->analyserTried())
        lblReadings->setText(readings->analyserProblem() +
                             QStringLiteral("。文中の《読み》のほかは書いたまま渡します"));
    else
        lblReadings->setText(QStringLiteral("読みを作る MeCab は最初の放送のときに読み込みます"));
}
