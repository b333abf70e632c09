#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QtSpeechEngine;

// "音声の調節": engine, voice, rate, pitch and volume of the announcement voice, with a test
// phrase. Every change goes straight to the engine, which keeps it for the rest of the run.
class VoiceSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    VoiceSettingsDialog(QtSpeechEngine &engine, QWidget *owner);

    QComboBox *cboEngine;
    QComboBox *cboVoice;
    QSlider *sldRate;
    QSlider *sldPitch;
    QSlider *sldVolume;
    QLineEdit *txtTest;
    QPushButton *cmdTest;
    QPushButton *cmdClose;

private:
    void fillVoices();
    void showValues();

    QtSpeechEngine &m_engine;
};
