#pragma once
// The sound image compiler: the decoder's flash image of a sound project, built from plain data
// and never from a window. The project reads itself into a CompileInput once
// (SoundProject::ReadCompileInput; the project file writer reads the same fields); the image
// layout is in sound/compiler_layout.h.
//
// Everything not written stays 0xFF, and nothing is written at or beyond the chosen memory's
// size: a project that does not fit still gets its full length counted, so that the upload can
// refuse it.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/convert.h"

struct SOUNDTABLE;

// One of the project's 100 sound sounds as the compiler sees it.
struct CompileSound {
    QString listName;               // what the sound list shows in the slot's row ("..." when empty)
    const uint8_t* data = nullptr;  // the samples, scrambled with the sound-data key (not owned)
    int size = 0;
    uint8_t volume = 100;           // percent

    // The row names a sound and the slot really has samples: only such a slot is compiled
    // (a row and a slot that disagree never make the compiler read a null buffer).
    bool holdsSound() const;
};

struct CompileInput {
    static constexpr int NumSlots = 100;

    CompileSound sounds[NumSlots];
    // The 128 table records, indexed by table number. The compiler resolves each table's sound
    // names into its slot references and packs its image in the records themselves, as the
    // model keeps them.
    SOUNDTABLE* tables = nullptr;

    // The scheme's values.
    uint8_t decoderVersion = 0;
    uint8_t projectSetting = 0;
    int8_t schemeType = -1;
    uint8_t numFiles = 0;
    uint8_t numSoundTables = 0;
    int numSpeedSteps = 1;

    // The edits as typed; each is read strictly or with its default where the image needs it.
    platform::TypedInt brake[4];           // brake shoes: speed, deceleration, off, end of play
    std::vector<platform::TypedInt> random;  // the random list's table numbers, in list order
    bool steamShift = false;                 // the box; the values count for the steam scheme only
    platform::TypedInt steamMin, steamMax, steamInc;
    platform::TypedInt thresholdD1ToStop;
    platform::TypedInt gearInterval;       // typed with blanks around it cut off

    QString projectName;   // the opened project's file name, or the new project's name
    int flashSize = 0;     // the image size of the chosen memory variant
};

// The caption of the box for a project error the compiler finds.
inline const QString kProjectErrorCaption = QStringLiteral("Ошибка в проекте");

// The random list's table t as the compiler checks it: empty when it may be played at random,
// else the text of the project error box.
QString RandomTableError(const SOUNDTABLE* tables, int t);

struct CompileResult {
    // The image length (the end of the last sample), 0 for an error told in error, -1 for a
    // project error told in box, -2 when the project has no sound files.
    int length = 0;
    QString error;
    QString box;
};

// Compiles in into image (imageSize bytes allocated; flashSize of them are used). A text that
// must be a number and is not raises platform::EConvertError where the compile reads it.
CompileResult CompileImage(const CompileInput& in, uint8_t* image, int imageSize);
