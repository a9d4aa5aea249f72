#pragma once
// The main window's mirrors of the project CV set: which of its controls show the CVs that a
// row of the handler tables (sound/cv_handlers.h) serves, and how a value, or a reset, is shown
// on them. The set tells each value through T_CVs::cvChanged; the window shows it here.
#include <vector>

#include "sound/cv_handlers.h"

class ComboBox;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class Session;
class TForm1;

struct CVBitBox {
    QCheckBox* TForm1::*box;
    int bit;
};

struct CVMirror {
    CVForm form = CVForm::Edit;   // the handler row it shows: its form and first CV
    int first = 0;
    // One edit for all the row's CVs, or one per CV in order.
    std::vector<QLineEdit* TForm1::*> edits = {};
    ComboBox* TForm1::*combo = nullptr;
    std::vector<CVBitBox> boxes = {};   // each box shows one bit of the CV

    QLineEdit* TForm1::*editFor(const CVHandlerRow& row, int cv) const;
};

// The controls that show the CVs of a handler row; null for the rows whose CVs show on the
// effect radios and the function-mapping lists.
const CVMirror* MirrorOf(const CVHandlerRow& row);
// The mirrors with check boxes (CV29, CV30, CV50, CV53).
std::vector<const CVMirror*> CheckBoxMirrors();

// The window's edit of light-output parameter row p (0..7) and radio button of effect 0..9.
QLineEdit* OutputParamEdit(const TForm1* form, int p);
QRadioButton* EffectRadio(const TForm1* form, int effect);

// Shows CV number's value (the value being stored; -1 after a reset) on the controls that
// mirror it, as the set's handler row and the window's selected light output say.
void ShowProjectCV(TForm1& form, Session& session, int number, int value);
