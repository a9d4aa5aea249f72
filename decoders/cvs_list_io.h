#pragma once
// A CV list and its .cvs file (decoders/cvs_file.h): building the image, writing and reading
// it with the program's messages, and the save-as procedure the CV forms share.
#include <QByteArray>
#include <QString>

#include "decoders/cvs_file.h"

class T_BASIC_CVs;
class T_Config;
namespace platform { class FileDialog; }

// The file's description of list: the run First .. First + Count - 1 (what lies beyond CV3000
// is left out) with every record's marks, value, row and description.
cvsfile::Content CVs_Content(const T_BASIC_CVs& list);

// Makes list hold what a file held: SetUndefAll, the texts, then each record of the run in
// order, its description first; a defined record gets its value through SetValue (so through
// its hook) and, when the value was taken, its two marks. A value the hook refuses leaves the
// record undefined. Then ShowInGrid. c must be one the reader accepted.
void CVs_Apply(const cvsfile::Content& c, T_BASIC_CVs& list);

// The .cvs image of list into image. Returns its length; 0 for a missing or empty list (image
// emptied, nothing built); -1 when no memory could be had (box "Ошибка malloc").
int SaveCVsToBuff(QByteArray& image, const T_BASIC_CVs* list);

// Writes list to path through a temporary file that replaces path only when complete, with
// the program's messages: "Файл пуст - нечего сохранять" for an empty list (result 0, no file
// made), the error dialogs #1 (image), #2 (cannot create), #3 (not written), the information
// "CV-файл сохранен в ..." on success. Returns 0 (written, or nothing to write) or -1.
int Write_File(const QString& path, const T_BASIC_CVs* list);

// Reads path into list. A file that cannot be read or fails any check of the reader gets the
// box "Файл\n<path>\nповрежден и не может быть открыт" (caption "ERROR") and leaves the list
// exactly as it was. Returns 0 (read) or -1.
int Read_File(const QString& path, T_BASIC_CVs* list);

// The extension rule of the save dialogs: kept when the file name's extension contains ".cvs",
// else ".cvs" is appended.
QString CVs_WithCvsExtension(const QString& path);

// True when path lies inside the template folder (canonical folder prefix followed by '/').
bool CVs_InTemplateFolder(const QString& path, const QString& templatesDir);

// The template folder holds the descriptions that come with the program and is never written:
// for a path inside it, shows the warning ("Предупреждение. Файл не сохранен"), sets fileName
// to the user's folder + '/' + the path's file name (so that the next save-as proposes a place
// that works) and returns true. Otherwise false, nothing changes.
bool CVs_RefuseTemplatePath(const QString& path, const T_Config& config, QString& fileName);

// The save-as procedure up to the write: runs the form's save dialog (set up by the form),
// applies the extension rule and the template refusal. Returns the path to write, which then
// is also fileName; an empty string when nothing is to be written (cancelled, or refused).
// The form then shows the path in its caption and writes (CVs_SaveListAs of
// decoders/ui/cvs_form_parts.h does all of it for the decoder forms).
QString CVs_ChooseSaveAsPath(platform::FileDialog& dialog, const T_Config& config, QString& fileName);
