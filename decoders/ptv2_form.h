#pragma once
// The window's frame: its layout and caption; its work is added with the subsystem that owns it.
#include <QDialog>

#include "ui_ptv2_form.h"

class TForm_PTV2 : public QDialog, public Ui::TForm_PTV2 {
    Q_OBJECT
public:
    explicit TForm_PTV2(QWidget* parent = nullptr);
};

extern TForm_PTV2* Form_PTV2;
