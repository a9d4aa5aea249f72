#pragma once
// The window's frame: its layout and caption; its work is added with the subsystem that owns it.
#include <QDialog>

#include "ui_all_decoders_form.h"

class TForm_AllDecoders : public QDialog, public Ui::TForm_AllDecoders {
    Q_OBJECT
public:
    explicit TForm_AllDecoders(QWidget* parent = nullptr);
};

extern TForm_AllDecoders* Form_AllDecoders;
