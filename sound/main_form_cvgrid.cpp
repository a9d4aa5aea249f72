// The main window's decoder-settings pages and CV grid editing. Empty bodies are filled as this part of the
// sound subsystem is built; each handler is declared and wired already.
#include "app/main_form.h"

void TForm1::SetCVGridRow(int r) { (void)r; }                               // stub
void TForm1::CVEdit_Exit(QObject*) {}                                       // stub
void TForm1::LocAddr_EditExit(QObject*) {}                                  // stub
void TForm1::TimeEdit_Exit(QObject*) {}                                     // stub
void TForm1::CVCheckBox_MouseUp(QObject*) {}                                // stub
void TForm1::EffectRadio_MouseUp(QObject*) {}                               // stub
void TForm1::CV100_CheckListBoxClickCheck(QObject*) {}                      // stub
void TForm1::CVComboBox_Change(QObject*) {}                                 // stub
void TForm1::All_CVs_Read_ButtonClick(QObject*) {}                          // stub
void TForm1::All_CVs_Write_ButtonClick(QObject*) {}                         // stub
void TForm1::CVs_StringGridKeyPress(QObject*, QChar&) {}                    // stub
void TForm1::CVs_StringGridKeyUp(QObject*, int&) {}                         // stub
void TForm1::CVs_StringGridSelectCell(QObject*, int, int, bool&) {}         // stub
void TForm1::CVs_StringGridExit(QObject*) {}                                // stub
