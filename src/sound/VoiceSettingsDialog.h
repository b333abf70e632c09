// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QtSpeechEngine;

// "音声の調節": engine, voice, rate, pitch and volume of the announcement voice, with a test
// phrase, and whether announcements reach the engine in kana. Every change goes straight to the
// engine; the engine keeps the choices for the next run when the dialog closes.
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
    QComboBox *cboReadings; // disabled when nothing makes readings
    QLabel *lblReadings;    // whether the analyser is there
    QLineEdit *txtTest;
    QPushButton *cmdTest;
    QPushButton *cmdClose;

private:
    void fillVoices();
    void showValues();

    QtSpeechEngine &m_engine;
};
