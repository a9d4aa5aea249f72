#pragma once
// The window's frame: its layout and caption; its work is added with the subsystem that owns it.
#include <QDialog>

#include "ui_create_decoder_form.h"

class TForm_CreateDecoder : public QDialog, public Ui::TForm_CreateDecoder {
    Q_OBJECT
public:
    explicit TForm_CreateDecoder(QWidget* parent = nullptr);
};

extern TForm_CreateDecoder* Form_CreateDecoder;
