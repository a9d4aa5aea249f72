/*
 * Each of the four buttons stores its answer (1 save, 2 save as, 3 do not save, 4 cancel) in
 * Result and closes the dialog. Every close path goes through FormClose, which refuses while
 * Result is still -1. A show the program asks for resets Result, so a dialog that is kept and
 * shown again starts out unanswered.
 */
#include "app/ui/my_dialog.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "platform/ui/guard.h"

TMyDialog* MyDialog = nullptr;

TMyDialog::TMyDialog(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // No close box and no system menu: the question can only be answered.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::connectGuarded(Save_Button, &QPushButton::clicked, this, [this](auto&&...) { Save_ButtonClick(); });
    platform::connectGuarded(SaveAs_Button, &QPushButton::clicked, this, [this](auto&&...) { SaveAs_ButtonClick(); });
    platform::connectGuarded(DontSave_Button, &QPushButton::clicked, this, [this](auto&&...) { DontSave_ButtonClick(); });
    platform::connectGuarded(Cancel_Button, &QPushButton::clicked, this, [this](auto&&...) { Cancel_ButtonClick(); });
}

void TMyDialog::FormActivate() { Result = -1; }

void TMyDialog::Save_ButtonClick() { answer(1); }
void TMyDialog::SaveAs_ButtonClick() { answer(2); }
void TMyDialog::DontSave_ButtonClick() { answer(3); }
void TMyDialog::Cancel_ButtonClick() { answer(4); }

void TMyDialog::answer(int result)
{
    Result = result;
    close();
}

bool TMyDialog::FormClose()
{
    if (Result < 0) return false;
    setResult(Result);
    return true;
}

void TMyDialog::reject()
{
    if (FormClose()) done(Result);
}

void TMyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for reset the answer; a spontaneous show, such as the window
    // system restoring the window, keeps any answer already given.
    if (!event->spontaneous()) FormActivate();
}

void TMyDialog::closeEvent(QCloseEvent* event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    done(Result);
}
