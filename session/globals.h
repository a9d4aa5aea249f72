#pragma once
// MOVING: the session's objects under the names the code used when they were globals. They point
// into the one Session while it lives.
class T_Config;
struct SOUNDTABLE;
class T_P2;
class T_CVs;
class SoundProject;
class T_SoundPlayer;
class T_Locs;
class T_DCC_Queue;
class T_AccDecoders;

extern T_Config* AppConfig;
extern SOUNDTABLE* SoundTable;
extern T_P2* P2;
extern T_CVs* CVs;
extern SoundProject* Project;
extern T_SoundPlayer* SoundPlayer;
extern T_Locs* Locs;
extern T_DCC_Queue* DCC_Queue;
extern T_AccDecoders* AccDecoders;
