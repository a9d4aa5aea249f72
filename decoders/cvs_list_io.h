#pragma once
// A CV list and its .cvs file (decoders/cvs_file.h): building the image, writing and reading
// it, and the naming rules of the forms' save-as. Nothing here asks or shows anything: what a
// file operation has to tell the user comes back as notes in the program's words, which the
// forms show (decoders/ui/cvs_list_dialogs.h) in the order given.
#include <QByteArray>
#include <QString>
#include <vector>

#include "decoders/cvs_file.h"

class T_BASIC_CVs;

// What a file operation tells the user: a message box with its caption, or an error or
// information dialog (no caption of its own).
struct T_CVsNote {
    enum class Kind { Message, Error, Information };
    Kind kind;
    QString text;
    QString caption;   // Message only
};
using T_CVsNotes = std::vector<T_CVsNote>;

// The file's description of list: the run First .. First + Count - 1 (what lies beyond CV3000
// is left out) with every record's marks, value, row and description.
cvsfile::Content CVs_Content(const T_BASIC_CVs& list);

// Makes list hold what a file held: SetUndefAll, the texts, then each record of the run in
// order, its description first; a defined record gets its value through SetValue (so through
// its hook) and, when the value was taken, its two marks. A value the hook refuses leaves the
// record undefined. Then ShowInGrid. c must be one the reader accepted.
void CVs_Apply(const cvsfile::Content& c, T_BASIC_CVs& list);

// The .cvs image of list into image. Returns its length; 0 for a missing or empty list (image
// emptied, nothing built); -1 when no memory could be had (note "Ошибка malloc").
int CVs_BuildImage(QByteArray& image, const T_BASIC_CVs* list, T_CVsNotes& notes);

// Writes list to path through a temporary file that replaces path only when complete. Notes:
// "Файл пуст - нечего сохранять" for an empty list (result 0, no file made), the errors #1
// (image), #2 (cannot create), #3 (not written) and a text cp1251 cannot hold (result -1, the
// file at path untouched), the information "CV-файл сохранен в ..." on success (result 0).
int CVs_WriteFile(const QString& path, const T_BASIC_CVs* list, T_CVsNotes& notes);

// Reads path into list. A file that cannot be read or fails any check of the reader gets the
// note "Файл\n<path>\nповрежден и не может быть открыт" (caption "ERROR") and leaves the list
// exactly as it was. Returns 0 (read) or -1.
int CVs_ReadFile(const QString& path, T_BASIC_CVs* list, T_CVsNotes& notes);

// The extension rule of the save dialogs: kept when the file name's extension contains ".cvs",
// else ".cvs" is appended.
QString CVs_WithCvsExtension(const QString& path);

// True when path lies inside the template folder (canonical folder prefix followed by '/').
bool CVs_InTemplateFolder(const QString& path, const QString& templatesDir);
