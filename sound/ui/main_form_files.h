#pragma once
// The steps of sound/main_form_files.cpp that every road by which a sound enters the project
// shares: the WAV and raw imports there, and the drop from the second project.
#include <QString>
#include <cstdint>

class TForm1;

// A name the project can store and tell apart from the names it holds; otherwise the box that
// says why, and false. Names are compared as the project file stores them, so two names that
// differ only beyond the directory's 40 bytes are the same name.
bool acceptSoundName(TForm1* form, const QString& name);
// True when a sound of n bytes fits the chosen memory variant; otherwise the box, and false.
bool fitsFreeMemory(TForm1* form, int64_t n);
// Columns 0..2 of the slot's row in the sound list (the volume column is the caller's).
void showFileRow(TForm1* form, int slot);
// The file count and the memory used.
void showFileCount(TForm1* form);
