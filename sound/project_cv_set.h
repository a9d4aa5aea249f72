#pragma once
// The project's CV set: T_CV (one CV) and T_CVs (CV1..CV1024, Session::CVs()).
//
// Every CV may carry a change handler: the row of the handler tables (sound/cv_handlers.h) that
// serves it, whose rules turn the value asked for into the value stored. The set tells what
// changed through its signals, and the windows show it: the main window its CV grid and the
// controls that mirror a CV (sound/ui/cv_mirrors.h, sound/ui/cv_grid_view.h).
//
// The set moves to and from the linked sound decoder as one block (ReadAll, WriteAll in
// sound/project_cv_transfer.cpp) over the link object the caller gives it; the two transfer
// statuses are told through statusChanged.
#include <QObject>
#include <QString>
#include <cstdint>

class PROG;
class T_CVs;
struct CVHandlerRow;
struct LinkSettings;

// The two transfer statuses: CV_Read_Status_Label and CV_Write_Status_Label.
enum class CVTransferStatus { Read, Write };

struct T_CV {
    uint8_t Value = 255;       // 255 also while unknown; Known tells
    int Number = 0;            // 1..1024, fixed
    uint8_t Known = 0;
    uint8_t InProject = 0;     // carried by the sound project
    QString Description;
    const CVHandlerRow* OnChange = nullptr;   // the change handler, or none
    T_CVs* Owner = nullptr;    // the set that holds this record

    // Forgets the value; the set tells its row, then (with a handler) the value -1.
    void Reset();
    // Stores v (negative: refused with -1; above 255: 255) as the handler's rules make it; the
    // set tells the value to its mirrors before it is stored, then its row. Returns the stored
    // value.
    int SetValue(int v);
    uint8_t GetValue() const { return Value; }
};

class T_CVs : public QObject {
    Q_OBJECT
public:
    T_CVs();
    T_CVs(const T_CVs&) = delete;
    T_CVs& operator=(const T_CVs&) = delete;

    T_CV Cv[1024];
    uint16_t Count = 1024;
    // Count, told to the grid (which then has a row for each CV in use).
    void SetCount(uint16_t count);

    // Installs the handler set of a decoder type (0: keeps the present set).
    void SetHandlersForType(uint8_t type);
    void SetBasicDescriptions();
    void SetDescriptions(uint8_t type);
    void SetDefaultValues(uint8_t type);
    void MarkProjectCVs(uint8_t type);
    // Applies (in-use byte, value byte) pairs to record indexes first..last (0-based).
    int LoadPairs(int first, int last, const uint8_t* pairs);
    // The transfer to and from the sound decoder over link. A decoder not linked yet is linked
    // with settings first. A decoder whose firmware is not whole (PROG::FirmwareIncomplete; both
    // directions first read the loader's mark, PROG::CheckLoaderMark) is left alone: the status
    // "Софт не загружен", the link's box that asks for the firmware again, the link left up, and
    // kFirmwareIncomplete. A linked decoder that is no sound decoder ("Не звуковой декодер"), or
    // whose header names no CV image this transfer can move whole ("Нет образа CV"), keeps its
    // link too: -1.
    //
    // ReadAll: the decoder's CVs first.. (count of them, -1: up to Count) into the set; only CVs
    // the decoder's image holds are taken. A project without a decoder generation (0) takes the
    // decoder's. The number of CVs taken, kFirmwareIncomplete, or -1.
    static constexpr int kFirmwareIncomplete = -4;
    int ReadAll(PROG* link, const LinkSettings& settings, int first, int count, uint8_t& projectGeneration);
    // WriteAll: the set into the decoder's CV image, once the decoder has accepted the values.
    // mode 1: every known CV; 2: the known CVs the project carries; 3: as 1, but the decoder
    // keeps its address (CV1, CV17, CV18, CV29 bit 5). CV6..CV8 are the decoder's own in every
    // mode and the set takes them. 0 written (and read back); -2 a value refused (its index,
    // CV number - 1, in *refusedIndex; nothing written); kBlankImage mode 3 found the decoder's
    // image erased, so there is no address to keep (nothing written); kFirmwareIncomplete
    // (nothing written); -1 any other failure (a write that did not read back has given the
    // decoder back the image it had).
    //
    // Before the erase the image read is copied to CVImage-<yyyyMMdd-HHmmss>.bin in the link's
    // program folder (sound/cv_image_copy.h), and the copy is deleted once the image reads back
    // right. A copy that cannot be written is asked about (through the link's question): not
    // going on is -1 with nothing erased and the status "Отменено". An image that reads erased
    // is offered the newest copy that fits the decoder; taken, it is the image read.
    static constexpr int kBlankImage = -3;
    int WriteAll(PROG* link, const LinkSettings& settings, int* refusedIndex, int mode);
    // What the user is told of a value the decoder refused: the CV (index + 1) and the set's
    // value of it.
    QString RefusalText(int refusedIndex) const;

    // The row of the handler tables that serves CV number in the installed set, or null.
    const CVHandlerRow* HandlerRow(int number) const;

signals:
    // CV number's value as its mirrors show it: the value being stored (the record still holds
    // the one before, and Known tells whether this is its first), or -1 after a reset. Told
    // only for a CV with a handler.
    void cvChanged(int number, int value);
    // CV number's grid row: after a reset (blank value cells), after a store (the value, when
    // the row shows another).
    void rowChanged(int number);
    // Every description of CV1..CV(Count).
    void descriptionsChanged();
    // Count was set: the grid has a row for each CV in use.
    void countChanged();
    // A transfer's status text, added to the present one when append is set; shown at once
    // (the link holds the GUI thread).
    void statusChanged(CVTransferStatus status, const QString& text, bool append);

private:
    void installRows(uint8_t set);
};
