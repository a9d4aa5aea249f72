#pragma once
// The window's frame: its layout and caption; its work is added with the subsystem that owns it.
#include <QDialog>

#include "ui_create_cvs_help_form.h"

class TForm_CreateCVsHelp : public QDialog, public Ui::TForm_CreateCVsHelp {
    Q_OBJECT
public:
    explicit TForm_CreateCVsHelp(QWidget* parent = nullptr);
};

extern TForm_CreateCVsHelp* Form_CreateCVsHelp;
