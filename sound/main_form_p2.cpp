// The main window's second project. Empty bodies are filled as this part of the
// sound subsystem is built; each handler is declared and wired already.
#include "app/main_form.h"

void TForm1::OpenProject2_ButtonClick(QObject*) {}                          // stub
void TForm1::CloseProject2_ButtonClick(QObject*) {}                         // stub
void TForm1::ListFiles2_StringGridMouseDown(QObject*, Qt::MouseButton, int, int) {}  // stub
void TForm1::ListFiles_StringGridDragOver(QObject*, QObject*, int, int, bool& Accept) { Accept = false; }  // stub
void TForm1::ListFiles_StringGridDragDrop(QObject*, QObject*, int, int) {}  // stub
