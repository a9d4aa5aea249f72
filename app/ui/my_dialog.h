#pragma once
// The four-button question whether to save changes. The caller puts the question into
// StaticText, shows the dialog modally and acts on the result: 1 save, 2 save as,
// 3 do not save, 4 cancel. The only ways out are the four buttons.
#include <QDialog>

#include "ui_my_dialog.h"

class QCloseEvent;
class QShowEvent;

class TMyDialog : public QDialog, public Ui::TMyDialog {
    Q_OBJECT
public:
    explicit TMyDialog(QWidget* parent = nullptr);

    int Result = -1;  // -1 while unanswered

    void FormActivate();
    void Save_ButtonClick();
    void SaveAs_ButtonClick();
    void DontSave_ButtonClick();
    void Cancel_ButtonClick();
    // Whether a close request may end the dialog; sets the modal result when it may.
    bool FormClose();

    // Esc and every other way to reject the dialog is refused while it is unanswered.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(int result);
};

extern TMyDialog* MyDialog;
