/*
 * Runs the set's write for the sound upload and turns two of WriteAll's results into boxes of the
 * link's: a value the decoder refused, named through RefusalText, and an erased image whose
 * address mode 3 cannot keep.
 */
#include "sound/project_cv_upload.h"

#include "link/prog.h"
#include "sound/project_cv_set.h"

int WriteCVSetForUpload(T_CVs& cvs, PROG& link, const LinkSettings& settings, int mode)
{
    const QString caption = QStringLiteral("Ошибка");
    int refused = 0;
    const int result = cvs.WriteAll(&link, settings, &refused, mode);
    if (result == -2)
        link.Message(cvs.RefusalText(refused), caption);
    else if (result == T_CVs::kBlankImage)
        link.Message(QStringLiteral("CV декодера стерты: адрес декодера сохранить нельзя.\n"
                                    "Чтобы записать адрес из проекта, выберите «Все настройки декодера»."), caption);
    return result;
}
