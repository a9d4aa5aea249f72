#pragma once
// The project's CV set as the sound upload's second step (link/sound_upload.h): written into the
// linked sound decoder before anything of its sound is erased.
class PROG;
class T_CVs;
struct LinkSettings;

// T_CVs::WriteAll in mode over link. A value the decoder refused, or in mode 3 an erased CV image
// (no address left to keep; the box names the mode that writes the project's), is told in a box
// of the link's (caption "Ошибка"). 0 when the decoder took the set, else what WriteAll returned.
int WriteCVSetForUpload(T_CVs& cvs, PROG& link, const LinkSettings& settings, int mode);
