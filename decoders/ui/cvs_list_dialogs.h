#pragma once
// The CV forms' file commands with the program's boxes and dialogs around the pure file
// operations of decoders/cvs_list_io.h: each shows what the operation told, in order, as the
// box or dialog it names.
#include <QByteArray>
#include <QString>

#include "decoders/cvs_list_io.h"

class T_BASIC_CVs;
class T_Config;
namespace platform { class FileDialog; }

// Shows each note: a message box with its caption, or an error or information dialog with OK.
void CVs_ShowNotes(const T_CVsNotes& notes);

// CVs_BuildImage, its box shown ("Ошибка malloc" when no memory could be had).
int SaveCVsToBuff(QByteArray& image, const T_BASIC_CVs* list);

// CVs_WriteFile and CVs_ReadFile, their boxes and dialogs shown.
int Write_File(const QString& path, const T_BASIC_CVs* list);
int Read_File(const QString& path, T_BASIC_CVs* list);

// The template folder holds the descriptions that come with the program and is never written:
// for a path inside it, shows the warning ("Предупреждение. Файл не сохранен"), sets fileName
// to the user's folder + '/' + the path's file name (so that the next save-as proposes a place
// that works) and returns true. Otherwise false, nothing changes.
bool CVs_RefuseTemplatePath(const QString& path, const T_Config& config, QString& fileName);

// The save-as procedure up to the write: runs the form's save dialog (set up by the form),
// applies the extension rule and the template refusal, and asks before replacing a file that
// the added extension names ("<name> уже существует.\nЗаменить его?"). Returns the path to
// write; an empty string when nothing is to be written (cancelled, refused, or not to be
// replaced). fileName changes only with a template refusal, to the place it proposes.
// The form then writes, and only once the list is written takes the path for its file name
// and caption (CVs_SaveListAs of decoders/ui/cvs_form_parts.h does all of it for the decoder
// forms).
QString CVs_ChooseSaveAsPath(platform::FileDialog& dialog, const T_Config& config, QString& fileName);
