#pragma once
// The window's frame: its layout and caption; its work is added with the subsystem that owns it.
#include <QDialog>

#include "ui_qrm_form.h"

class TForm_QRM : public QDialog, public Ui::TForm_QRM {
    Q_OBJECT
public:
    explicit TForm_QRM(QWidget* parent = nullptr);
};

extern TForm_QRM* Form_QRM;
