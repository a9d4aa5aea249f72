/*
 * Drives the session's link and configuration from the options dialog. Each show rebuilds the port
 * list and refreshes the port button, the time-out item and the folder edits from the
 * configuration. Choosing a port closes any open port, then opens the new one at once and writes
 * its number into the configuration. The folder buttons and the time-out change the configuration
 * directly; OK reads the port and two folder edits back and saves the file, and the dialog stays
 * open when saving fails.
 */
#include "app/ui/options.h"

#include <QShowEvent>
#include <algorithm>

#include "app/config.h"
#include "link/prog.h"
#include "session/session.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/port_list.h"

TOptions* Options = nullptr;

namespace {

const QString kNoPortItem = QStringLiteral("Выберите COM порт");
const QString kPortOpen = QStringLiteral("порт открыт");
const QString kOpenPort = QStringLiteral("открыть порт");
const QString kFolderCaption = QStringLiteral("Выберите папку");

// The number after "COM" (characters 4 to 13 of the item), or -1 when there is none, it is
// negative, or it does not fit the one byte the configuration keeps for it.
int portNumber(const QString& text)
{
    if (!text.startsWith(QLatin1String("COM"))) return -1;
    int n = 0;
    // For example, "COM12" gives 12, while "COM300" is rejected because it is over 255.
    if (!platform::TryStrToInt(text.mid(3, 10), &n) || n < 0 || n > 255) return -1;
    return n;
}

} // namespace

TOptions::TOptions(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setupUi(this);
    using platform::connectGuarded;
    // Both combo handlers act on the user's choice only, never on the dialog's own
    // changes of the selection.
    connectGuarded(COMn_ComboBox, &ComboBox::dropDown, this, [this](auto&&...) { COMn_ComboBoxDropDown(); });
    connectGuarded(COMn_ComboBox, &ComboBox::OnChange, this, [this](auto&&...) { COMn_ComboBoxChange(); });
    connectGuarded(DCCTimeOut_ComboBox, &ComboBox::OnChange, this,
                   [this](auto&&...) { DCCTimeOut_ComboBoxChange(); });
    connectGuarded(OpenCOM_Button, &QPushButton::clicked, this, [this](auto&&...) { OpenCOM_ButtonClick(); });
    connectGuarded(OpenProjectFolder_Button, &QPushButton::clicked, this,
                   [this](auto&&...) { OpenProjectFolder_ButtonClick(); });
    connectGuarded(OpenSoftFolder_Button, &QPushButton::clicked, this,
                   [this](auto&&...) { OpenSoftFolder_ButtonClick(); });
    connectGuarded(OpenDecodersCVsFolder_Button, &QPushButton::clicked, this,
                   [this](auto&&...) { OpenDecodersCVsFolder_ButtonClick(); });
    connectGuarded(OK_Button, &QPushButton::clicked, this, [this](auto&&...) { OK_ButtonClick(); });
    connectGuarded(Cancel_Button, &QPushButton::clicked, this, [this](auto&&...) { Cancel_ButtonClick(); });
}

PROG& TOptions::link()
{
    return session_.Prog();
}

T_Config& TOptions::config()
{
    return session_.AppConfig();
}

int TOptions::ListSerialPorts(QStringList& list)
{
    const std::vector<platform::PortEntry> ports = platform::listSerialPorts();
    portPaths_.clear();
    for (const platform::PortEntry& p : ports) {
        // Names not starting with "COM" are skipped, but they still count in the returned total.
        if (!p.name.startsWith(QLatin1String("COM"))) continue;
        list.append(p.name);
        portPaths_.insert(p.name, p.path);
    }
    list.sort();  // as text: COM10 before COM2
    return static_cast<int>(ports.size());
}

void TOptions::COMn_ComboBoxDropDown()
{
    QStringList ports;
    ListSerialPorts(ports);
    COMn_ComboBox->clear();
    // Item 0 is the "no port" placeholder, so the real ports start at index 1.
    COMn_ComboBox->addItem(kNoPortItem);
    for (const QString& name : ports) {
        COMn_ComboBox->addItem(name);
        COMn_ComboBox->setItemData(COMn_ComboBox->count() - 1, portPaths_.value(name),
                                   Qt::ToolTipRole);
    }
    // The configured port is selected when it is listed. ComPort 0 looks for "COM0", and any port
    // missing from the list falls back to the placeholder. The placeholder text never matches, so
    // only found > 0 means a real port.
    const int found = COMn_ComboBox->findText(QStringLiteral("COM") + QString::number(config().ComPort),
                                              Qt::MatchExactly);
    COMn_ComboBox->setCurrentIndex(found > 0 ? found : 0);
}

void TOptions::showPortState()
{
    const bool open = link().Connected != 0;
    OpenCOM_Button->setText(open ? kPortOpen : kOpenPort);
    OpenCOM_Button->setEnabled(!open);
}

int TOptions::OpenSelectedPort(const QString& text)
{
    const int n = portNumber(text);
    // A text without a valid number leaves both the configuration and the port untouched.
    if (n < 0) return -1;
    // The number is stored before the open is tried, so a port that fails to open is still
    // remembered.
    config().ComPort = static_cast<uint8_t>(n);
    link().OpenPort(n);
    showPortState();
    return link().Connected ? 0 : -1;
}

void TOptions::COMn_ComboBoxChange()
{
    PROG& prog = link();
    // The open port is closed first, even when the same port is chosen again.
    if (prog.Connected) prog.ClosePort();

    const int item = COMn_ComboBox->currentIndex();
    // The placeholder clears the configured port. Index -1 (an empty list) changes nothing.
    if (item == 0) {
        config().ComPort = 0;
    } else if (item > 0) {
        const QString text = COMn_ComboBox->itemText(item);
        if (text.startsWith(QLatin1String("COM"))) OpenSelectedPort(text);
    }
    // Whatever closed the port without opening another: the main window must say so too.
    if (!prog.Connected) prog.ShowConnected(false);
    showPortState();
}

void TOptions::OpenCOM_ButtonClick()
{
    // The placeholder's text does not start with "COM", so the button does nothing while it is
    // selected.
    OpenSelectedPort(COMn_ComboBox->currentText());
}

void TOptions::DCCTimeOut_ComboBoxChange()
{
    int item = DCCTimeOut_ComboBox->currentIndex();
    // An index outside the five choices falls back to item 2 (976) and selects it in the box.
    if (item < 0 || item >= kTimeOutCount) {
        item = kDefaultTimeOutItem;
        DCCTimeOut_ComboBox->setCurrentIndex(item);
    }
    // The item's stored value is used: item 0 stores 244, item 4 stores 12207.
    config().DccTimeOut = static_cast<uint16_t>(kTimeOutValues[item]);
}

void TOptions::FormActivate()
{
    COMn_ComboBoxDropDown();
    showPortState();

    const int* end = kTimeOutValues + kTimeOutCount;
    const int* hit = std::find(kTimeOutValues, end, static_cast<int>(config().DccTimeOut));
    int item = kDefaultTimeOutItem;
    // A stored time-out that is none of the five values is replaced in the configuration by the
    // default, 976.
    if (hit != end)
        item = static_cast<int>(hit - kTimeOutValues);
    else
        config().DccTimeOut = static_cast<uint16_t>(kTimeOutValues[kDefaultTimeOutItem]);
    DCCTimeOut_ComboBox->setCurrentIndex(item);

    ProjectFolder_Edit->setText(config().ProjectsDir);
    SoftFolder_Edit->setText(config().SoftDir);
    DecodersCVsFolder_Edit->setText(config().DecodersCVsDir);
}

bool TOptions::chooseFolder(QString& folder)
{
    QString dir = folder;
    // The chooser opens at the current folder. On cancel, the folder stays as it was.
    if (!platform::dialogs::selectDirectory(kFolderCaption, QString(), dir)) return false;
    folder = dir;
    return true;
}

void TOptions::OpenProjectFolder_ButtonClick()
{
    if (chooseFolder(config().ProjectsDir))
        ProjectFolder_Edit->setText(config().ProjectsDir);
}

void TOptions::OpenSoftFolder_ButtonClick()
{
    if (chooseFolder(config().SoftDir)) SoftFolder_Edit->setText(config().SoftDir);
}

void TOptions::OpenDecodersCVsFolder_ButtonClick()
{
    if (chooseFolder(config().DecodersCVsDir))
        DecodersCVsFolder_Edit->setText(config().DecodersCVsDir);
}

void TOptions::OK_ButtonClick()
{
    // The port falls back to 0 unless a real item with a number above 0 is selected, so "COM0" is
    // stored as 0.
    config().ComPort = 0;
    const int item = COMn_ComboBox->currentIndex();
    if (item > 0) {
        const int n = portNumber(COMn_ComboBox->itemText(item));
        if (n > 0) config().ComPort = static_cast<uint8_t>(n);
    }
    config().ProjectsDir = ProjectFolder_Edit->text();
    config().SoftDir = SoftFolder_Edit->text();
    // A setting that did not reach the file would be gone at the next start: the dialog
    // stays open so that the user can choose again or cancel knowingly.
    QString reason;
    if (!config().Save(&reason)) {
        platform::dialogs::messageBox(QStringLiteral("Настройки не сохранены в ") + config().Path()
                                          + QStringLiteral(": ") + reason,
                                      QStringLiteral("Ошибка"));
        return;
    }
    accept();
}

// Closes without saving; a port already switched stays switched.
void TOptions::Cancel_ButtonClick() { reject(); }

void TOptions::FormCreate()
{
    // With a port already open at start-up, the dialog is not shown.
    if (!link().Connected) platform::dialogs::showModal(this);
}

void TOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for refresh the fields, so a spontaneous show keeps what the
    // user has edited.
    if (!event->spontaneous()) platform::guarded([this](auto&&...) { FormActivate(); });
}
