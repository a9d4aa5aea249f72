#pragma once
// SoundProject: the sound project being edited (Session::Project()). It holds what the image
// compiler, the project file and the sound upload read: the hundred sound slots and the names
// the sound list shows for them, the values of the scheme, the texts of the scheme's parameter
// edits as typed, the random sounds, the sound tables bound to the function keys, the memory
// variant and the decoder generation, the file the project came from, the image it was last
// saved or read as, and the decoder image compiled from it. The sound tables and the project
// CV set belong to it too; the session keeps them and the project is given them.
//
// No window holds any of it. The main window writes the project as the user edits and follows
// it through the signals below; a box the project raises goes out through message, in order.
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "sound/image_compiler.h"
#include "sound/memory_variant.h"
#include "sound/pcm_file.h"
#include "sound/project_file.h"

struct SOUNDTABLE;
class T_CVs;

class SoundProject : public QObject {
    Q_OBJECT
public:
    static constexpr int NumSlots = 100;
    // The function keys' sound tables, in the main window's key order: F1 forward, F1 reverse,
    // ... F20 reverse, then the running states STOP, DRIVE, HL forward and reverse.
    static constexpr int NumKeys = 46;
    static constexpr int MaxRandomSounds = projectfile::kMaxRandomSounds;

    // The scheme's parameter edits whose texts the project keeps as typed: the image reads them
    // as numbers when it is built, so a text that is none fails there, as the user typed it.
    enum class TextField {
        SmaxBremse, DecTresholdBremse, OffBremse, ExitPlayBremse,   // the brake shoes
        SteamShiftMin, SteamShiftMax, SteamShiftInc,                // the steam shift
        TresholdD1ToStop, GearInterval,
    };
    static constexpr int NumTextFields = 9;

    // tables: the session's 128 sound-table records; cvs: the project CV set.
    SoundProject(SOUNDTABLE* tables, T_CVs& cvs);
    ~SoundProject() override;
    SoundProject(const SoundProject&) = delete;
    SoundProject& operator=(const SoundProject&) = delete;

    SOUNDTABLE* const SoundTable;   // 128 records, by table number
    T_CVs& CVs;

    // ---------------------------------------------------------------- sound slots
    PCMFILE Files[NumSlots];
    uint8_t NumFiles = 0;
    int TotalWavBytes = 0;

    // The name the sound list shows for a slot: the sound's; "..." for an empty slot once a
    // project was set up (empty before). The compiler finds a table's sounds by these names.
    const QString& ListName(int slot) const;
    // A sound the project now owns (data of size bytes, scrambled as the decoder keeps it) into
    // a free slot, listed under name and counted.
    void StoreSound(int slot, uint8_t* data, int size, const QString& name);
    // Deletes the slot's sound; the slot keeps its volume (the list its volume column).
    void RemoveSound(int slot);
    // The lowest free slot, -1 when all 100 hold a sound.
    int FindFreeFileSlot() const;
    // Frees the slot's samples and name; the volume stays.
    void FreeFileSlot(int slot);
    // A name the project can store and tell apart from the names it holds; otherwise the box
    // that says why, and false. Names are compared as the project file stores them, so two
    // names that differ only beyond the directory's 40 bytes are the same name.
    bool AcceptSoundName(const QString& name);
    // True when a sound of n bytes fits the chosen memory variant; otherwise the box, and false.
    bool FitsFreeMemory(int64_t n);

    // ---------------------------------------------------------------- the project
    QString ProjectPath;
    uint8_t ProjectOpened = 0;
    uint8_t ProjectIsNew = 0;
    uint8_t* SavedImage = nullptr;   // owned, malloc/free: the reference for change detection
    int SavedImageSize = 0;
    uint8_t ProjectSetting = 0;
    int8_t SchemeType = -1;
    uint8_t NumSoundTables = 0;
    int NumSpeedSteps = 1;
    uint8_t DecoderVersion = 0;      // the decoder generation: 0 none, 1 or 2

    // ---------------------------------------------------------------- edits and lists
    const QString& Text(TextField field) const;
    void SetText(TextField field, const QString& text);
    bool SteamShift() const { return steamShift_; }
    void SetSteamShift(bool on);

    // The random list's tables, in list order.
    const std::vector<int>& RandomSounds() const { return random_; }
    // Appends table t: its row, or -1 when the list is full (17 tables) or t names no table.
    int AddRandomSound(int t);
    // Removes the row; the rows below move up.
    void DeleteRandomSound(int row);
    // 1 when table t may be played at random, else -1 after the project error box.
    int CheckRandomTable(int t);

    // The sound table bound to function key i (NumKeys order); 0 binds none.
    int KeyTable(int i) const;
    void SetKeyTable(int i, int table);

    // ---------------------------------------------------------------- memory and image
    projectfile::MemoryVariant Memory() const { return memory_; }
    // Mb8 or Mb16: the flash and sound memory sizes follow.
    void SetMemoryVariant(projectfile::MemoryVariant variant);
    int FlashSize = kFlashSize8Mb;
    int SoundMemSize = kSoundMemSize8Mb;
    uint8_t* DecoderImage = nullptr;   // owned, malloc/free
    int DecoderImageSize = 0;          // bytes allocated at DecoderImage
    // Releases the old image buffer and allocates FlashSize bytes; false when memory is short.
    bool AllocDecoderImage();
    // The project as the image compiler and the project file take it.
    CompileInput ReadCompileInput() const;
    // Compiles into DecoderImage: the image length, 0 with the error text, -1 after the
    // project error box, -2 without sound files (sound/image_compiler.h).
    int CompileProject(QString* errorText);

    // ---------------------------------------------------------------- scheme
    // The table named name among 1..126 (the first one); 0 when none is (or name is empty).
    int FindTableByName(const QString& name) const;
    // Renames table t from the table editor: the windows rename what they list of it.
    void RenameTable(int t, const QString& name);
    // One of table t's five links (SMaxOver, SMinOver, AccTresholdOver, DecTresholdOver,
    // NextSound) to table target (0: none); the diagram follows.
    void SetTableLink(int t, int link, int target);
    // The first of the ten tables of speed step k (2..7).
    static int SpeedStepBase(int k) { return k == 7 ? 102 : 32 + 10 * (k - 2); }
    // A name of speed step k (2..7) from its pattern: 'k' stands for the step, 'p' for the step
    // below it ("Dp to Dk" is "D2 to D3" in step 3).
    static QString StepName(const char* pattern, int k);

    // ---------------------------------------------------------------- project steps
    // Empties the sound slots, the tables 1..126 (127 belongs to no scheme), the random list and
    // the key map; F1 is bound to table 1 in both directions, as a new project has it.
    void ClearProjectData();
    // Numbers and names the tables of the fixed scheme; one speed step.
    void InitSoundScheme();
    // The project CV set as a project starts it: 200 CVs, all reset.
    void PrepareProjectCVs();
    // An empty project (no type, no file), the parameter edits at their defaults.
    void ResetProject();
    // Closing the project: no type, no file, the data emptied; the parameter edits keep their
    // texts (the next new project sets them).
    void CloseProject();
    // A new project of a scheme type and decoder generation (not 0): the brake edits at their
    // defaults, the CV set of the generation.
    void NewProject(int8_t schemeType, uint8_t decoderVersion);

    // The project file's image of the project (malloc'ed into *image): its length, or -1 when
    // it cannot be built. A parameter text that must be a number and is not throws
    // platform::EConvertError; steam-shift and gear texts outside 0..255 are written as their
    // defaults and the edits get the defaults.
    int BuildProjectImage(uint8_t** image);
    // Reads the project file at path into the project (the project must be empty, as
    // ResetProject leaves it): 0, or -1 after the box that says why (nothing is applied).
    int LoadProject(const QString& path);
    // What a save came to: written (the file is the reference now) or not, and what the user is
    // told either way.
    struct SaveResult {
        bool written = false;
        QString text;
    };
    // Builds the image and writes it to path, never leaving a half-written file. A text that
    // is no number throws platform::EConvertError (nothing is written).
    SaveResult SaveProjectToFile(const QString& path);
    // The image as it was last saved or read: the project has not changed since.
    bool IsSavedImage(const uint8_t* image, int length) const;
    // Makes image (malloc'ed, length bytes; null: none) the reference for change detection.
    void TakeSavedImage(uint8_t* image, int length);

signals:
    void message(const QString& text, const QString& caption);

    // The sound list: a slot's sound came (its row and the counts), went (row, counts; the
    // volume column stays), every slot was emptied, a slot's volume changed.
    void soundStored(int slot);
    void soundRemoved(int slot);
    void soundsCleared();
    void volumeChanged(int slot, int percent);

    // A table's name or flags changed (any record of SoundTable); RenameTable also tells the
    // name it had; a link changed.
    void tableNameChanged(const SOUNDTABLE& table);
    void tableFlagsChanged(const SOUNDTABLE& table);
    void tableRenamed(int table, const QString& oldName);
    void tableLinksChanged(int table);

    void textChanged(SoundProject::TextField field);
    void steamShiftChanged();
    void randomSoundAdded(int row);
    void randomSoundDeleted(int row);
    void randomSoundsCleared();
    void keyTableChanged(int index);
    void memoryVariantChanged();

    // Around the project steps: ClearProjectData is about to empty the project (what shows a
    // table of it lets go first) and has emptied it; InitSoundScheme has set the scheme up;
    // LoadProject has applied a file.
    void aboutToClear();
    void cleared();
    void schemeSetUp();
    void loaded();

private:
    QString listNames_[NumSlots];
    QString texts_[NumTextFields];
    bool steamShift_ = false;
    std::vector<int> random_;
    int keys_[NumKeys] = {};
    projectfile::MemoryVariant memory_ = projectfile::MemoryVariant::Mb8;
};
