#include "session/session.h"

#include "app/config.h"
#include "decoders/basic_cvs.h"
#include "decoders/ptv2_cvs.h"
#include "decoders/ptv2_decoder.h"
#include "decoders/ptv_cvs.h"
#include "decoders/qrm_cvs.h"
#include "link/prog.h"
#include "platform/port_list.h"
#include "sound/project_cv_set.h"
#include "sound/second_project.h"
#include "sound/sound_player.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "station/acc_decoders.h"
#include "station/locs.h"
#include "station/station.h"

Session::Session(const QString& programDir)
    : config_(std::make_unique<T_Config>(programDir)),
      soundTables_(std::make_unique<SOUNDTABLE[]>(128)),
      p2_(std::make_unique<T_P2>()),
      cvs_(std::make_unique<T_CVs>()),
      project_(std::make_unique<SoundProject>(soundTables_.get(), *cvs_)),
      player_(std::make_unique<T_SoundPlayer>()),
      queue_(std::make_unique<T_DCC_Queue>()),
      locs_(std::make_unique<T_Locs>(*queue_)),
      accessories_(std::make_unique<T_AccDecoders>()),
      station_(std::make_unique<CommandStation>(*config_, *queue_, *accessories_, *locs_)),
      allDecodersCVs_(std::make_unique<T_BASIC_CVs>()),
      decoderEditorCVs_(std::make_unique<T_BASIC_CVs>()),
      qrmCVs_(std::make_unique<T_QRM_CVs>()),
      ptvCVs_(std::make_unique<T_PTV_CVs>()),
      ptv2CVs_(std::make_unique<T_PTV2_CVs>()),
      ptv2Decoder_(std::make_unique<T_PTV2_Decoder>(*ptv2CVs_)),
      link_(std::make_unique<PROG>())
{
    // The loaders for firmware updates live under the program folder.
    link_->BaseDir = config_->ProgramDir;
    // The connection checks a sound decoder against the open project; the project's CV set
    // takes the count of CVs the decoder keeps.
    link_->ProjectGeneration = [this] { return int(project_->DecoderVersion); };
    connect(link_.get(), &PROG::decoderCvCount, this, [this](int count) { cvs_->Count = uint16_t(count); },
            Qt::DirectConnection);
    // The station sends through the link; the link stops it before it uses the programming track
    // or the decoder link (at once, before the link goes on), and a port that went away ends it.
    station_->setLink(link_.get());
    connect(link_.get(), &PROG::stopStation, station_.get(), &CommandStation::StationOff, Qt::DirectConnection);
    connect(link_.get(), &PROG::stationLost, station_.get(), &CommandStation::PortLost, Qt::DirectConnection);
    // The PTV2 window's decoder side stops it too before it sets up its link.
    connect(ptv2Decoder_.get(), &T_PTV2_Decoder::stationStopWanted, station_.get(), &CommandStation::StationOff,
            Qt::DirectConnection);
    // The port links ports/COMn live in the program folder.
    platform::setPortsFolder(config_->ProgramDir);
}

Session::~Session() = default;


void Session::OpenConfiguredPort()
{
    link_->OpenPort(config_->ComPort);
}

LinkSettings Session::ChosenLinkSettings() const
{
    return {link_->ChosenBaud, config_->DccTimeOut};
}
