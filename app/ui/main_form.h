#pragma once
// TForm1: the main window. Declared once here; its handlers are defined in the ui/ folder of the
// subsystem that owns them (app/ui/main_form.cpp for the frame, sound/ui/main_form_*.cpp,
// link/ui/main_form_link.cpp, station/ui/main_form_station.cpp, decoders/ui/main_form_decoders.cpp).
//
// The components come from Qt Designer files: the frame (forms/main_form.ui) and one file per
// page of Main_TabbedNotebook, each set up into its page widget. Because TForm1 inherits every
// uic class, each component is a member under its own name (Form1->Programmer_Edit, ...).
#include <QChar>
#include <QImage>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/ui/file_dialog.h"
#include "platform/ui/widgets/vcl.h"

#include "ui_main_form.h"
#include "ui_main_sound_page.h"
#include "ui_main_decoder_page.h"
#include "ui_main_decoder2_page.h"
#include "ui_main_station_page.h"
#include "ui_main_programming_page.h"

class Session;
class QAbstractButton;
class QAction;
class QCloseEvent;
class QLineEdit;
class QToolButton;

// The user event that the sound player's completion posts to the main window.
constexpr int WM_SOUND_PLAY_FINISHED = 1025;


// The ordinary scheme panel colour: the system's 3D light colour as the classic Windows scheme
// has it (a TColor, 0x00BBGGRR).
constexpr TColor clPanel3DLight = 0x00E3E3E3;

class TForm1 : public QWidget,
               public Ui::TForm1,
               public Ui::MainSoundPage,
               public Ui::MainDecoderPage,
               public Ui::MainDecoder2Page,
               public Ui::MainStationPage,
               public Ui::MainProgrammingPage {
    Q_OBJECT
public:
    // Builds the components, then the constructor's own steps. FormCreate is NOT called here:
    // the creator (the start-up, or a test fixture) calls it right after construction, once the
    // global Form1 points at this window: its steps open the port and may show boxes, which
    // belong after the window exists.
    explicit TForm1(Session& session, QWidget* parent = nullptr);
    ~TForm1() override;

    // The session the window shows (tests reach it through the window).
    Session& session() const { return session_; }

    // ------------------------------------------------------------------ members (in order)
    // The sound project itself is the session's (Session::Project()); the window keeps only
    // what shows it.
    int PumpMsg = 0;                   // scratch of the pumps (kept for the record layout)
    uint8_t SkipNextDrag = 0;
    int FnTabIndex = 0;
    QImage* SchemeBitmap = nullptr;          // owned
    QImage* ExtraSchemeBitmap = nullptr;     // owned
    QImage* ExtraSchemeBackground = nullptr; // owned
    QImage* CurDiagramBitmap = nullptr;
    PaintBox* CurDiagramBox = nullptr;
    QImage* SchemeBackground = nullptr;      // owned
    TColor PanelColor = clPanel3DLight;
    TColor SelPanelColor = clLime;
    QImage* OnBitmap = nullptr;              // owned
    QImage* OffBitmap = nullptr;             // owned
    QImage* GreenBitmap = nullptr;           // owned
    QImage* RedBitmap = nullptr;             // owned
    QString LastProjectDir;
    // The function-key edits in the project's key order (SoundProject::NumKeys); each shows
    // the name of the table the project binds to its key.
    QLineEdit* KeyEdits[100] = {};
    int NumKeyEdits = 0;
    // The scheme's panel of each sound table, by table number (null: the table has none).
    Panel* TablePanels[128] = {};

    // ------------------------------------------------------------------ non-visual components
    QMenu* PopupMenu1 = nullptr;       // the " Файл " project menu
    QAction* CreateNew = nullptr;      // "Создать новый проект"
    QAction* OpenProject = nullptr;    // "Открыть проект"
    QAction* SaveProject = nullptr;    // "Сохранить"
    QAction* SaveAsProject = nullptr;  // "Сохранить как"
    QAction* CloseProject = nullptr;   // "Закрыть"
    QAction* ExitProgramm = nullptr;   // "Выход"
    platform::FileDialog* OpenDialog1 = nullptr;
    platform::FileDialog* SaveDialog1 = nullptr;

    // Opens a document with the desktop's handler (the help PDF). Tests replace it.
    static std::function<bool(const QString& path)> openDocument;

    // ================================================================== frame (app/)
    void FormCreate(QObject* Sender = nullptr);
    // The close event's steps; Action 0 keeps the window open ("none"), 2 lets it close.
    void FormClose(QObject* Sender, int& Action);
    int PumpMessages(int mode);
    void PumpAllMessages();
    void ToolButton2Click(QObject* Sender = nullptr);
    void About_ToolButtonClick(QObject* Sender = nullptr);
    void Help_ToolButtonClick(QObject* Sender = nullptr);
    void SoundKeyClick(QObject* Sender = nullptr);
    void DecoderClick(QObject* Sender = nullptr);
    void Decoder2Click(QObject* Sender = nullptr);
    void StationAndCVClick(QObject* Sender = nullptr);
    void ProgrammingClick(QObject* Sender = nullptr);
    void ExitProgrammClick(QObject* Sender = nullptr);
    void PopupMenu1Popup(QObject* Sender = nullptr);

    // ================================================================== sound/ : project
    // What the window shows of the project (the session's): the panel of each table, the
    // scheme as it is set up, a project just loaded, the file it is in (the caption).
    void BindTablePanels();
    void ShowSchemeSetUp();
    void ShowLoadedProject();
    void ShowProjectPath();
    void ShowSoundType(int8_t type);
    // project file and commands
    // 0 when the file was written and the saved copy taken; -1 on any failure (reported).
    int SaveProjectToFile(const QString& path);
    int LoadProject(const QString& path);
    void ResetProject();
    int AskSaveChanges();
    int OpenCommandLineProjects();
    int OpenCommandLineProjects(const QStringList& arguments);  // arguments[0]: the program
    // The current folder the program was started from, before the window made its own folder
    // current: project paths on the command line are relative to it.
    QString StartFolder;
    void CreateNewClick(QObject* Sender = nullptr);
    void OpenProjectClick(QObject* Sender = nullptr);
    void SaveProjectClick(QObject* Sender = nullptr);
    void SaveAsProjectClick(QObject* Sender = nullptr);
    void CloseProjectClick(QObject* Sender = nullptr);
    // sound files and playback
    void AddWav_ButtonClick(QObject* Sender = nullptr);
    void AddFile_ButtonClick(QObject* Sender = nullptr);
    void DelFile_ButtonClick(QObject* Sender = nullptr);
    void ListFiles_StringGridMouseDown(QObject* Sender, Qt::MouseButton Button, int X, int Y);
    void ListFiles_StringGridDblClick(QObject* Sender = nullptr);
    int GetDragSourceRow(QObject* Source, int* row);
    void Play_BitBtnClick(QObject* Sender = nullptr);
    void PlayLoop_BitBtnClick(QObject* Sender = nullptr);
    void StopPlay_BitBtnClick(QObject* Sender = nullptr);
    void OnPlayFinished();
    QString LastWavPath;        // the last WAV file chosen: the WAV dialog opens there next
    int PlayFinishedCalls = 0;  // how often OnPlayFinished ran (observable end of playback)
    void FxxMb_RadioButtonClick(QObject* Sender = nullptr);
    void ShowSoundMemory();     // the sound memory of the project's memory variant
    // scheme editor, random sounds, diagram
    int CreateSpeedStep(int n);
    int PlaceSpeedStepPanels(int n, int left, int top);
    void CreateDiagramBitmaps();
    void DrawSchemeDiagram();
    void RedrawSchemeDiagrams();
    void DrawSMaxArrow(int source, int target);
    void DrawSMinArrow(int source, int target);
    void DrawAccArrow(int source, int target);
    void DrawDecArrow(int source, int target);
    void DrawNextArrow(int source, int target);
    void NearestCorner(int x, int y, int left, int top, int width, int height, int& cx, int& cy);
    void OpenTableEditor(int t);
    void CloseTableEditor();
    void AddSpeedStep_ButtonClick(QObject* Sender = nullptr);
    void DelSpeedStep_ButtonClick(QObject* Sender = nullptr);
    void keepStepButtonsInView();
    void Panelx_Click(QObject* Sender);
    void DopPanelXMouseDown(QObject* Sender, Qt::MouseButton Button, int X, int Y);
    void SoundTables_ListBoxDblClick(QObject* Sender = nullptr);
    void SoundTables_ListBoxMouseDown(QObject* Sender, Qt::MouseButton Button, int X, int Y);
    void RND_StringGridDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void RND_StringGridDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void RND_StringGridDblClick(QObject* Sender = nullptr);
    void Del_RND_ButtonClick(QObject* Sender = nullptr);
    void PaintBox1Paint(QObject* Sender = nullptr);
    void FenPaintBoxPaint(QObject* Sender = nullptr);
    // function-key map
    int KeyEditCV(const QString& componentName);
    int UpdateKeyEditsForTable(int t);
    int StartKeyLocked(int t, int n);
    void F1_F_EditDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void F1_F_EditDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void F1_F_EditKeyDown(QObject* Sender, int& Key);
    void Start_Sound_ComboBoxChange(QObject* Sender = nullptr);
    void Fn_TabControlChange(QObject* Sender = nullptr);
    // second project
    void OpenProject2_ButtonClick(QObject* Sender = nullptr);
    void CloseProject2_ButtonClick(QObject* Sender = nullptr);
    void ListFiles2_StringGridMouseDown(QObject* Sender, Qt::MouseButton Button, int X, int Y);
    void ListFiles_StringGridDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void ListFiles_StringGridDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    // decoder-settings pages and CV grid editing
    void SetCVGridRow(int r);
    void CVEdit_Exit(QObject* Sender);             // OnExit of the CV edits of the settings pages
    void LocAddr_EditExit(QObject* Sender = nullptr);
    void TimeEdit_Exit(QObject* Sender);           // the two power-loss time edits
    void CVCheckBox_MouseUp(QObject* Sender);      // CV29/CV30/CV50/CV53 boxes
    void EffectRadio_MouseUp(QObject* Sender);     // the ten effect radio buttons
    void CV100_CheckListBoxClickCheck(QObject* Sender);
    void CVComboBox_Change(QObject* Sender);       // Shunting, HalfSpeed, the three disable keys
    void All_CVs_Read_ButtonClick(QObject* Sender = nullptr);
    void All_CVs_Write_ButtonClick(QObject* Sender = nullptr);
    void CVs_StringGridKeyPress(QObject* Sender, QChar& Key);
    void CVs_StringGridKeyUp(QObject* Sender, int& Key);
    void CVs_StringGridSelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
    void CVs_StringGridExit(QObject* Sender = nullptr);
    // The CV grid shows the project CV set from now on.
    void ShowCVSetOnGrid();

    // ================================================================== link/
    void ConnectToDecoder_ButtonClick(QObject* Sender = nullptr);
    void Test_ButtonClick(QObject* Sender = nullptr);
    void StopTest_ButtonClick(QObject* Sender = nullptr);
    void SM_test_ButtonClick(QObject* Sender = nullptr);
    void Read_1b_ButtonClick(QObject* Sender = nullptr);
    void Write_1B_ButtonClick(QObject* Sender = nullptr);
    void WriteBlock_ButtonClick(QObject* Sender = nullptr);
    void EraseButtonClick(QObject* Sender = nullptr);
    void EraseAll_ButtonClick(QObject* Sender = nullptr);
    void Read_MC_ButtonClick(QObject* Sender = nullptr);
    void MC_LoadData_Button1Click(QObject* Sender = nullptr);
    void Prog_RAM_ButtonClick(QObject* Sender = nullptr);
    void Erase_Loader_ButtonClick(QObject* Sender = nullptr);
    void WriteDnHeader_ButtonClick(QObject* Sender = nullptr);
    void OpenBIM_ButtonClick(QObject* Sender = nullptr);
    void UpdateDecoderSoft_ButtonClick(QObject* Sender = nullptr);
    void OpenBIMorBIL_ButtonClick(QObject* Sender = nullptr);
    void Prog_BIM_ButtonClick(QObject* Sender = nullptr);
    void ProgrammSND_ButtonClick(QObject* Sender = nullptr);
    int CheckFirmwareTitle(const uint8_t* buffer, int size);

    // ================================================================== decoders/ (form buttons)
    void QRM_ButtonClick(QObject* Sender = nullptr);
    void PTV_ButtonClick(QObject* Sender = nullptr);
    void PTV2_ButtonClick(QObject* Sender = nullptr);
    void AllDecoders_ButtonClick(QObject* Sender = nullptr);

    // ================================================================== station/
    // Switching and the tick are the session's CommandStation's; these handlers only hand over
    // to it, and the page follows its signals.
    void StationOff();
    void ShowLocState();
    void OpModeGo_ButtonClick(QObject* Sender = nullptr);
    void StationOFF_ButtonClick(QObject* Sender = nullptr);
    void PowerState_ImageClick(QObject* Sender = nullptr);
    void AddLoc_SpeedButtonClick(QObject* Sender = nullptr);
    void LocAddress_MaskEditExit(QObject* Sender = nullptr);
    void LocAddress_MaskEditKeyPress(QObject* Sender, QChar& Key);
    void Speed_Loc_TrackBarChange(QObject* Sender = nullptr);
    void ImmediateStop_ButtonClick(QObject* Sender = nullptr);
    void DirRev_Loc1_ButtonClick(QObject* Sender = nullptr);
    void DirForw_Loc1_ButtonClick(QObject* Sender = nullptr);
    void Light_CheckBoxClick(QObject* Sender = nullptr);
    void F1_CheckBoxClick(QObject* Sender);          // shared by F1..F20
    void SpeedStep14_RadioButtonClick(QObject* Sender = nullptr);
    void SpeedStep28_RadioButtonClick(QObject* Sender = nullptr);
    void SpeedStep128_RadioButtonClick(QObject* Sender = nullptr);
    void AccDecoder_Switch_OutTag_SpeedButtonClick(QObject* Sender);
    void AddAcc_SpeedButtonClick(QObject* Sender = nullptr);
    void AccAddress_EditKeyPress(QObject* Sender, QChar& Key);
    void AddAccDecoder();
    void ShowAccDecoder(int index);
    void CV_Read_ButtonClick(QObject* Sender = nullptr);
    void CV_Write_ButtonClick(QObject* Sender = nullptr);
    void NewValCV_MaskEditExit(QObject* Sender = nullptr);
    void NewValCV_MaskEditKeyPress(QObject* Sender, QChar& Key);
    void CVBit_N_EditKeyPress(QObject* Sender, QChar& Key);
    void CVBit_N_EditKeyUp(QObject* Sender, int& Key);
    void ShowCVValue(int value);

    // Set while the sound upload or the firmware update runs: the decoder link that it ends and
    // makes again (the decoder's restart, the look at it afterwards) leaves the progress bars to
    // it, so that they show how far it came.
    bool UploadRunning = false;

    // The page buttons in page order (0..4), for the page switch.
    QToolButton* pageButton(int page) const;

protected:
    // MainWndProc: the sound player's end-of-play event (1025) goes to OnPlayFinished and no
    // further; everything else to QWidget.
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The frame's geometry of FormCreate step 19, again after every resize: the tool bar and
    // the notebook follow the window (the pages' own boxes follow through their Align).
    void layOutFrame();
    void selectPage(int page);
    // The page buttons show page as the one chosen, whichever way it was chosen (the notebook's
    // tab row too).
    void showPageButtons(int page);
    void loadStatusBitmap(QImage*& bitmap, const QString& fileName);
    // Builds the components from the layout files (app/ui/main_form_ui.cpp).
    void setupForms();

    // Each subsystem wires its own controls (and follows its models' signals)
    // in its own folder; the constructor calls them in this order.
    void connectFrameHandlers();
    void connectSoundHandlers();    // sound/ui/main_form_sound.cpp, with the five below
    void connectKeyMapHandlers();   // sound/ui/main_form_keys.cpp
    void connectSchemeHandlers();   // sound/ui/main_form_scheme.cpp
    void connectSettingsHandlers(); // sound/ui/main_form_settings.cpp
    void connectCVGridHandlers();   // sound/ui/main_form_cvgrid.cpp
    void connectSecondProjectHandlers();  // sound/ui/main_form_p2.cpp
    void connectLinkHandlers();     // link/ui/main_form_link.cpp
    void connectDecoderHandlers();  // decoders/ui/main_form_decoders.cpp
    void connectStationHandlers();  // station/ui/main_form_station.cpp
    // A push or tool button whose click runs the handler named after it.
    struct ButtonHandler {
        QAbstractButton* button;
        void (TForm1::*handler)(QObject*);
    };
    void connectButtons(std::initializer_list<ButtonHandler> buttons);
    Session& session_;
    bool wndProcInstalled_ = false;  // between FormCreate step 21 and FormClose step 3
};

extern TForm1* Form1;
