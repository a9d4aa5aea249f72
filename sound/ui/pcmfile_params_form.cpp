#include "sound/ui/pcmfile_params_form.h"

#include <QPushButton>
#include <QShowEvent>

#include "platform/ui/guard.h"
#include "sound/sound_volume.h"

TForm_PCMFILE_params* Form_PCMFILE_params = nullptr;

TForm_PCMFILE_params::TForm_PCMFILE_params(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    platform::connectGuarded(Ok_Button, &QPushButton::clicked, this, [this](auto&&...) { Ok_ButtonClick(Ok_Button); });
    platform::connectGuarded(Cancel_Button, &QPushButton::clicked, this,
                             [this](auto&&...) { Cancel_ButtonClick(Cancel_Button); });
    platform::connectGuarded(Normalize_Button, &QPushButton::clicked, this,
                             [this](auto&&...) { Normalize_ButtonClick(Normalize_Button); });
}

void TForm_PCMFILE_params::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormActivate(this);
}

void TForm_PCMFILE_params::FormActivate(QObject*)
{
    Result = -1;
    Volume_Edit->setFocus();
}

void TForm_PCMFILE_params::Ok_ButtonClick(QObject*)
{
    Result = 1;
    close();
}

void TForm_PCMFILE_params::Cancel_ButtonClick(QObject*)
{
    close();
}

void TForm_PCMFILE_params::FormClose(QObject*)
{
    setResult(Result);
}

void TForm_PCMFILE_params::done(int)
{
    FormClose(this);
    QDialog::done(Result);
}

void TForm_PCMFILE_params::Normalize_ButtonClick(QObject*)
{
    Volume_Edit->setText(QString::number(ProposeVolume(PCMData, PCMSize)));
}
