#include "app/globals.h"

#include "app/config.h"
#include "platform/port_list.h"
#include "sound/project_cv_set.h"
#include "sound/second_project.h"
#include "sound/sound_player.h"
#include "sound/sound_table.h"
#include "station/acc_decoders.h"
#include "station/locs.h"

T_Config* AppConfig = nullptr;
SOUNDTABLE* SoundTable = nullptr;
T_P2* P2 = nullptr;
T_CVs* CVs = nullptr;
T_SoundPlayer* SoundPlayer = nullptr;
T_Locs* Locs = nullptr;
T_DCC_Queue* DCC_Queue = nullptr;
T_AccDecoders* AccDecoders = nullptr;

void createGlobals(const QString& programDir)
{
    destroyGlobals();
    AppConfig = new T_Config(programDir);
    SoundTable = new SOUNDTABLE[128];
    P2 = new T_P2;
    CVs = new T_CVs;
    SoundPlayer = new T_SoundPlayer;
    Locs = new T_Locs;
    DCC_Queue = new T_DCC_Queue;
    AccDecoders = new T_AccDecoders;
    // The port links ports/COMn live in the program folder.
    platform::setPortsFolder(AppConfig->ProgramDir);
}

void destroyGlobals()
{
    // Reverse order of creation.
    delete AccDecoders; AccDecoders = nullptr;
    delete DCC_Queue; DCC_Queue = nullptr;
    delete Locs; Locs = nullptr;
    delete SoundPlayer; SoundPlayer = nullptr;
    delete CVs; CVs = nullptr;
    delete P2; P2 = nullptr;
    delete[] SoundTable; SoundTable = nullptr;
    delete AppConfig; AppConfig = nullptr;
}
