#pragma once
// The about box: what the program is and what it can do.
#include <QDialog>

#include "ui_about.h"

class TForm_About : public QDialog, public Ui::TForm_About {
    Q_OBJECT
public:
    explicit TForm_About(QWidget* parent = nullptr);

    void Button1Click();

    static QString AboutText();
};

extern TForm_About* Form_About;
