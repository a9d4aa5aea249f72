#pragma once
// Session: everything the program knows, made in main() before any window and living until the
// program ends. The windows are views over it: they read it, change it through its methods and
// subscribe to its models' signals; no model knows a window.
//
// Its objects are made in the program's start-up order: the configuration (its folder holds the
// ports/ links, the status bitmaps and the default folders), the sound-table array, the second
// project, the project CV set, the sound project (given the tables and the CV set), the sound
// player, the one-shot packet queue, the locomotive table (whose released locomotives' stops go
// into that queue), the accessory table and the station
// that sends from them; then the CV lists of the decoder windows, the PTV2 window's decoder side,
// and the link (its port opened later, when the main window is created).
#include <QObject>
#include <QString>
#include <memory>

class T_Config;
struct SOUNDTABLE;
class T_P2;
class T_CVs;
class SoundProject;
class T_SoundPlayer;
class T_Locs;
class T_DCC_Queue;
class T_AccDecoders;
class CommandStation;
class T_BASIC_CVs;
class T_QRM_CVs;
class T_PTV_CVs;
class T_PTV2_CVs;
class T_PTV2_Decoder;
class PROG;
struct LinkSettings;

class Session : public QObject {
    Q_OBJECT
public:
    // Builds the session for the program folder given (the executable's; a test's temporary
    // folder) and reads config.cfg from it.
    explicit Session(const QString& programDir);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    T_Config& AppConfig() { return *config_; }
    SOUNDTABLE* SoundTable() { return soundTables_.get(); }   // 128 records, by table number
    T_P2& P2() { return *p2_; }
    T_CVs& CVs() { return *cvs_; }
    SoundProject& Project() { return *project_; }
    T_SoundPlayer& SoundPlayer() { return *player_; }
    T_Locs& Locs() { return *locs_; }
    T_DCC_Queue& DCC_Queue() { return *queue_; }
    T_AccDecoders& AccDecoders() { return *accessories_; }
    // The test station: its scheduler sends the queue, the accessories and the locomotives.
    CommandStation& Station() { return *station_; }
    // The decoder windows' CV lists: one each, started over for every new or opened list.
    T_BASIC_CVs& AllDecodersCVs() { return *allDecodersCVs_; }     // the generic decoder form
    T_BASIC_CVs& DecoderEditorCVs() { return *decoderEditorCVs_; } // the description editor
    T_QRM_CVs& QRM_CVs() { return *qrmCVs_; }
    T_PTV_CVs& PTV_CVs() { return *ptvCVs_; }
    T_PTV2_CVs& PTV2_CVs() { return *ptv2CVs_; }
    // The PTV2 window's decoder side, on PTV2_CVs().
    T_PTV2_Decoder& PTV2_Decoder() { return *ptv2Decoder_; }
    PROG& Prog() { return *link_; }

    // Opens the configured port on the link (nothing for COM number 0); a port that will not
    // open is told in the link's box.
    void OpenConfiguredPort();
    // What every decoder link is set up with: the rate chosen on the programming page (the
    // link's ChosenBaud) and the configured station time-out word.
    LinkSettings ChosenLinkSettings() const;

private:
    std::unique_ptr<T_Config> config_;
    std::unique_ptr<SOUNDTABLE[]> soundTables_;
    std::unique_ptr<T_P2> p2_;
    std::unique_ptr<T_CVs> cvs_;
    std::unique_ptr<SoundProject> project_;
    std::unique_ptr<T_SoundPlayer> player_;
    std::unique_ptr<T_DCC_Queue> queue_;
    std::unique_ptr<T_Locs> locs_;
    std::unique_ptr<T_AccDecoders> accessories_;
    std::unique_ptr<CommandStation> station_;
    std::unique_ptr<T_BASIC_CVs> allDecodersCVs_;
    std::unique_ptr<T_BASIC_CVs> decoderEditorCVs_;
    std::unique_ptr<T_QRM_CVs> qrmCVs_;
    std::unique_ptr<T_PTV_CVs> ptvCVs_;
    std::unique_ptr<T_PTV2_CVs> ptv2CVs_;
    std::unique_ptr<T_PTV2_Decoder> ptv2Decoder_;
    std::unique_ptr<PROG> link_;   // last: it goes first, its port closed before the rest
};
