#include "sound/pcm_file.h"

#include "app/main_form.h"

int PCMFILE::SetVolume(int slot, int percent)
{
    StringGrid* grid = Form1 ? Form1->ListFiles_StringGrid : nullptr;
    const int row = slot + 1;
    if (!grid || slot < 0 || row >= grid->RowCount())
        return 0;
    Volume = uint8_t(percent);
    grid->setCell(3, row, QString::number(percent) + QLatin1Char('%'));
    return percent;
}
