#pragma once
// The options dialog: the programmer's COM port, the station time-out and the three folders.
// Port choices act at once (the old port is closed and the new one opened); "Сохранить"
// writes config.cfg, "Отмена" leaves the changes in memory only.
#include <QDialog>
#include <QHash>
#include <QStringList>

#include "ui_options.h"

class PROG;
class Session;
class T_Config;
class QShowEvent;

class TOptions : public QDialog, public Ui::TOptions {
    Q_OBJECT
public:
    explicit TOptions(Session& session, QWidget* parent = nullptr);

    // The serial ports as "COMn", sorted as text; returns how many the system reported.
    int ListSerialPorts(QStringList& list);
    // Opens the port named by text ("COM" + number): 0 when it is open afterwards, else -1.
    int OpenSelectedPort(const QString& text);

    // Shows the dialog modally when no port is open. Run by the program right after creating
    // the dialog at start-up.
    void FormCreate();
    void FormActivate();
    void COMn_ComboBoxDropDown();
    void COMn_ComboBoxChange();
    void OpenCOM_ButtonClick();
    void DCCTimeOut_ComboBoxChange();
    void OpenProjectFolder_ButtonClick();
    void OpenSoftFolder_ButtonClick();
    void OpenDecodersCVsFolder_ButtonClick();
    void OK_ButtonClick();
    void Cancel_ButtonClick();


    // The time-out choices: the stored value for each item of DCCTimeOut_ComboBox.
    static constexpr int kTimeOutCount = 5;
    static constexpr int kTimeOutValues[kTimeOutCount] = {244, 488, 976, 2441, 12207};
    static constexpr int kDefaultTimeOutItem = 2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPortState();
    bool chooseFolder(QString& folder);

    // The session's link, whose port the dialog drives, and its configuration.
    PROG& link();
    T_Config& config();

    Session& session_;
    QHash<QString, QString> portPaths_;  // "COMn" -> device path, for the items' tooltips
};

extern TOptions* Options;
