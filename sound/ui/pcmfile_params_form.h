#pragma once
// The sound-parameters dialog: the user sets a sound's playback volume in percent and may have a
// volume proposed from the sound's peak ("Найти макс."). Created once at start-up and reused.
//
// The sound list fills FileName_Label, Volume_Edit, PCMData and PCMSize, shows the dialog
// modally and takes Volume_Edit's text when the modal result is 1 ("Сохранить"); the window's
// own close box and "Отмена" give -1.
#include <QDialog>
#include <cstdint>

#include "ui_pcmfile_params_form.h"

class TForm_PCMFILE_params : public QDialog, public Ui::TForm_PCMFILE_params {
    Q_OBJECT
public:
    explicit TForm_PCMFILE_params(QWidget* parent = nullptr);

    const uint8_t* PCMData = nullptr;  // the sound's samples, scrambled; not owned
    int PCMSize = 0;                   // bytes at PCMData
    int Result = -1;                   // 1 after "Сохранить", else -1

    void FormActivate(QObject* Sender = nullptr);
    void FormClose(QObject* Sender = nullptr);
    void Ok_ButtonClick(QObject* Sender = nullptr);
    void Cancel_ButtonClick(QObject* Sender = nullptr);
    void Normalize_ButtonClick(QObject* Sender = nullptr);

    // Every way out (buttons, close box, Esc) ends here: the modal result is Result.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TForm_PCMFILE_params* Form_PCMFILE_params;
