// The main window as the image compiler's input: its model and controls read once into a
// CompileInput, the compile's project errors shown in their box, and the image buffer.
#include "app/ui/main_form.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdlib>

#include "session/globals.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/image_compiler.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"

CompileInput TForm1::ReadCompileInput()
{
    using platform::TypedInt;
    CompileInput in;
    for (int i = 0; i < CompileInput::NumSlots; ++i) {
        CompileSound& s = in.sounds[i];
        s.listName = ListFiles_StringGrid->Cell(0, i + 1);
        s.data = Files[i].Data;
        s.size = Files[i].Size;
        s.volume = Files[i].GetVolume();
    }
    in.tables = SoundTable;

    in.decoderVersion = DecoderVersion;
    in.projectSetting = ProjectSetting;
    in.schemeType = SchemeType;
    in.numFiles = NumFiles;
    in.numSoundTables = NumSoundTables;
    in.numSpeedSteps = NumSpeedSteps;

    QLineEdit* const brake[4] = {Smax_Bremse_Edit, Dec_Treshold_Bremse_Edit, Off_Bremse_Edit, Exit_Play_Bremse_Edit};
    for (int i = 0; i < 4; ++i)
        in.brake[i] = TypedInt::of(brake[i]->text());
    // The last row of the random list is the empty one that takes drops.
    for (int j = 0; j < RND_StringGrid->RowCount() - 1; ++j)
        in.random.push_back(TypedInt::of(RND_StringGrid->Cell(0, j)));
    in.steamShift = SteamShift_CheckBox->isChecked();
    in.steamMin = TypedInt::of(STEAM_SHIFT_MIN_Edit->text());
    in.steamMax = TypedInt::of(STEAM_SHIFT_MAX_Edit->text());
    in.steamInc = TypedInt::of(STEAM_SHIFT_INC_Edit->text());
    in.thresholdD1ToStop = TypedInt::of(TRESHOLD_D1_to_Stop_Edit->text());
    in.gearInterval = TypedInt::of(Gear_interval_Edit->text().trimmed());

    // The image names the project's file only once the project came from one.
    in.projectName = ProjectOpened ? QFileInfo(ProjectPath).fileName() : QStringLiteral("no name (new project)");
    in.flashSize = FlashSize;
    return in;
}

int TForm1::CompileProject(QString* errorText)
{
    const CompileResult r = CompileImage(ReadCompileInput(), DecoderImage, DecoderImageSize);
    if (!r.box.isEmpty())
        platform::dialogs::messageBox(r.box, kProjectErrorCaption);
    if (errorText && !r.error.isEmpty())
        *errorText = r.error;
    return r.length;
}

int TForm1::CheckRandomTable(int t)
{
    const QString box = RandomTableError(SoundTable, t);
    if (box.isEmpty())
        return 1;
    platform::dialogs::messageBox(box, kProjectErrorCaption);
    return -1;
}

bool TForm1::AllocDecoderImage()
{
    std::free(DecoderImage);
    DecoderImage = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(FlashSize)));
    DecoderImageSize = DecoderImage ? FlashSize : 0;
    return DecoderImage != nullptr;
}
