#pragma once
// Every global object of the program. main() makes them with createGlobals() in their start-up
// order before any window exists; tests do the same with a temporary program folder.
#include <QString>

class T_Config;
struct SOUNDTABLE;
class T_P2;
class T_CVs;
class T_SoundPlayer;
class T_Locs;
class T_DCC_Queue;
class T_AccDecoders;

extern T_Config* AppConfig;
extern SOUNDTABLE* SoundTable;  // 128 records, indexed by table number
extern T_P2* P2;
extern T_CVs* CVs;
extern T_SoundPlayer* SoundPlayer;
extern T_Locs* Locs;
extern T_DCC_Queue* DCC_Queue;
extern T_AccDecoders* AccDecoders;

// Builds the global objects (not the windows) for the given program folder.
void createGlobals(const QString& programDir);
// Frees them again (tests; the program keeps them to the end).
void destroyGlobals();
