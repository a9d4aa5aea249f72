#pragma once
// The window's frame: its layout and caption; its work is added with the subsystem that owns it.
#include <QDialog>

#include "ui_ptv_form.h"

class TForm_PTV : public QDialog, public Ui::TForm_PTV {
    Q_OBJECT
public:
    explicit TForm_PTV(QWidget* parent = nullptr);
};

extern TForm_PTV* Form_PTV;
