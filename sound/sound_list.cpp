/*
 * Formats a sample count as the seconds text the sound list shows.
 */
#include "sound/sound_list.h"

QString secondsText(int64_t size)
{
    QString s = QString::number(double(size) / 16000.0, 'f', 7);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.left(5);
}
