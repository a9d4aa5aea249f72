#pragma once
// TSoundType_Form: the modal question of a new project, which engine sound scheme and which
// decoder generation. Its modal result is scheme + generation x 256 (0x201 steam, 0x202
// diesel, 0x203 electric), or -1 when the window was closed without OK.
#include <QDialog>
#include <cstdint>

#include "ui_sound_type_form.h"

class TSoundType_Form : public QDialog, public Ui::TSoundType_Form {
    Q_OBJECT
public:
    explicit TSoundType_Form(QWidget* parent = nullptr);

    uint8_t Scheme = 255;      // 1 steam, 2 diesel, 3 electric; 255 while none is chosen
    uint8_t Generation = 255;  // the decoder generation (2); 255 while none is chosen

    void FormActivate(QObject* Sender = nullptr);
    void Ok_ButtonClick(QObject* Sender = nullptr);
    void FormClose(QObject* Sender = nullptr);

    // Esc closes as the close box does, through FormClose.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

extern TSoundType_Form* SoundType_Form;
