#include "sound/ui/sound_type_form.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "platform/ui/guard.h"

TSoundType_Form* SoundType_Form = nullptr;

TSoundType_Form::TSoundType_Form(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    platform::connectGuarded(Ok_Button, &QPushButton::clicked, this, [this] { Ok_ButtonClick(Ok_Button); });
}

void TSoundType_Form::FormActivate(QObject*)
{
    Scheme = 255;
    Generation = 255;
}

void TSoundType_Form::Ok_ButtonClick(QObject*)
{
    if (Steam_RadioButton->isChecked())
        Scheme = 1;
    else if (Disel_RadioButton->isChecked())
        Scheme = 2;
    else if (Electro_RadioButton->isChecked())
        Scheme = 3;
    if (DevoderVer_RadioButton->isChecked())
        Generation = 2;
    if (Scheme < 255 && Generation < 255)
        close();
}

void TSoundType_Form::FormClose(QObject*)
{
    if (Scheme < 255 && Generation < 255)
        setResult(Scheme + Generation * 256);
    else
        setResult(-1);
}

void TSoundType_Form::reject()
{
    close();
}

void TSoundType_Form::showEvent(QShowEvent* e)
{
    // Each showing starts unanswered, whatever the last one chose.
    platform::guarded([this] { FormActivate(this); });
    QDialog::showEvent(e);
}

void TSoundType_Form::closeEvent(QCloseEvent* e)
{
    platform::guarded([this] { FormClose(this); });
    const int r = result();
    e->accept();
    done(r);
}
