#pragma once
// Session: everything the program knows, made in main() before any window and living until the
// program ends. The windows are views over it: they read it, change it through its methods and
// subscribe to its models' signals; no model knows a window.
//
// Its objects are made in the program's start-up order: the configuration (its folder holds the
// ports/ links, the status bitmaps and the default folders), the sound-table array, the second
// project, the project CV set, the sound project (given the tables and the CV set), the sound
// player, the locomotive table, the one-shot packet queue and the accessory table.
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
};
