#pragma once
// The CV description editor's help window: how descriptions are made, what a scan for readable
// CVs tells, and where the saved lists are used.
#include <QDialog>
#include <QString>

#include "ui_create_cvs_help_form.h"

class TForm_CreateCVsHelp : public QDialog, public Ui::TForm_CreateCVsHelp {
    Q_OBJECT
public:
    explicit TForm_CreateCVsHelp(QWidget* parent = nullptr);
    ~TForm_CreateCVsHelp() override;

    void Close_ButtonClick();

    static QString HelpText();
};

extern TForm_CreateCVsHelp* Form_CreateCVsHelp;
