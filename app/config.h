#pragma once
// The program's six settings, kept in the fixed 4000-byte binary file "config.cfg" in the
// program folder.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The programmer's time-out word when no setting says otherwise (400 ms in ticks of 0.4096 ms).
inline constexpr uint16_t kDefaultDccTimeOut = 976;

class T_Config {
public:
    // Settings without a file: nothing read or written, every field empty or zero.
    T_Config() = default;
    // Reads programDir/config.cfg; a missing or short file gives the defaults, written at once.
    // One that is there but cannot be read (no permission, a folder, a FIFO, a link loop) gives
    // the defaults for this run only and is left alone; ReadFailure then says why.
    explicit T_Config(const QString& programDir);

    // Writes the file (through a temporary file, so a failed write never truncates the old one).
    // Returns true when the file was written; otherwise *reason says why.
    bool Save(QString* reason = nullptr);

    // The file's 4000 bytes for the settings held now; the folders are cut to what their
    // fields hold first, in memory too.
    QByteArray Image();
    // Takes the settings from a file's bytes (bytes beyond the layout are ignored); false, with
    // nothing changed, when there are fewer than 4000. The derived folders are left alone.
    bool ReadImage(const uint8_t* data, size_t size);
    // ProgramDir + "/" + FileName.
    QString Path() const;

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
    QString ReadFailure;     // why an existing file was not read; empty when it was (or was missing or short)

private:
    void SetDefaults();
};
