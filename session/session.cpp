#include "session/session.h"

#include "app/config.h"
#include "platform/port_list.h"
#include "session/globals.h"
#include "sound/project_cv_set.h"
#include "sound/second_project.h"
#include "sound/sound_player.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "station/acc_decoders.h"
#include "station/locs.h"

Session::Session(const QString& programDir)
    : config_(std::make_unique<T_Config>(programDir)),
      soundTables_(std::make_unique<SOUNDTABLE[]>(128)),
      p2_(std::make_unique<T_P2>()),
      cvs_(std::make_unique<T_CVs>()),
      project_(std::make_unique<SoundProject>(soundTables_.get(), *cvs_)),
      player_(std::make_unique<T_SoundPlayer>()),
      queue_(std::make_unique<T_DCC_Queue>()),
      locs_(std::make_unique<T_Locs>(queue_.get())),
      accessories_(std::make_unique<T_AccDecoders>())
{
    // The port links ports/COMn live in the program folder.
    platform::setPortsFolder(config_->ProgramDir);
    ::AppConfig = config_.get();
    ::SoundTable = soundTables_.get();
    ::P2 = p2_.get();
    ::CVs = cvs_.get();
    ::Project = project_.get();
    ::SoundPlayer = player_.get();
    ::Locs = locs_.get();
    ::DCC_Queue = queue_.get();
    ::AccDecoders = accessories_.get();
}

Session::~Session()
{
    ::AccDecoders = nullptr;
    ::DCC_Queue = nullptr;
    ::Locs = nullptr;
    ::SoundPlayer = nullptr;
    ::Project = nullptr;
    ::CVs = nullptr;
    ::P2 = nullptr;
    ::SoundTable = nullptr;
    ::AppConfig = nullptr;
}

T_Config* AppConfig = nullptr;
SOUNDTABLE* SoundTable = nullptr;
T_P2* P2 = nullptr;
T_CVs* CVs = nullptr;
SoundProject* Project = nullptr;
T_SoundPlayer* SoundPlayer = nullptr;
T_Locs* Locs = nullptr;
T_DCC_Queue* DCC_Queue = nullptr;
T_AccDecoders* AccDecoders = nullptr;
