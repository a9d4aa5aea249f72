#pragma once
// The program's six settings, kept in the fixed 4000-byte binary file "config.cfg" in the
// program folder.
#include <QString>
#include <cstdint>

// The programmer's time-out word when no setting says otherwise (400 ms in ticks of 0.4096 ms).
inline constexpr uint16_t kDefaultDccTimeOut = 976;

class T_Config {
public:
    // Reads programDir/config.cfg; a missing or short file gives the defaults, written at once.
    explicit T_Config(const QString& programDir);

    // Writes the file (through a temporary file, so a failed write never truncates the old one).
    // Returns true when the file was written.
    bool Save();

    // Makes the default folders that are missing (projects, firmware, CV descriptions with
    // their template and user folders), so that the file dialogs open on them from the first
    // start on. Run at construction. A folder the user chose instead is left alone, and
    // nothing is made when the program folder itself is missing.
    void MakeDefaultFolders() const;

    QString FileName;        // "config.cfg"
    QString ProgramDir;      // the program folder
    uint8_t ComPort = 0;     // COM port number, 0 = none
    uint16_t DccTimeOut = kDefaultDccTimeOut;  // in ticks of 0.4096 ms
    QString ProjectsDir;
    QString SoftDir;
    QString DecodersCVsDir;
    QString TemplatesCVsDir; // DecodersCVsDir + "/TemplatesCVs", fixed at construction
    QString MyCVsDir;        // DecodersCVsDir + "/MyCVs", fixed at construction
};
