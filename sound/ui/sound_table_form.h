#pragma once
// TSoundTable_Form: the editor of one sound table of the project (the session's). Modeless, a
// tool window of the main window that stays above it; every change goes into the SOUNDTABLE
// record at once (there is no OK or Cancel). It reloads the record each time it becomes active,
// so switching back to it shows the record as it is now.
#include <QDialog>
#include <QString>
#include <cstdint>

#include "ui_sound_table_form.h"

class QLineEdit;
class QLabel;
class Session;

class TSoundTable_Form : public QDialog, public Ui::TSoundTable_Form {
    Q_OBJECT
public:
    // parent: the main window, which the editor stays above.
    explicit TSoundTable_Form(Session& session, QWidget* parent = nullptr);
    ~TSoundTable_Form() override;

    uint8_t TableNo = 0;  // the table being edited (1..127); kept after the window is hidden

    // The text's integer value (0 when it is none), raised to min, lowered to max, as a byte.
    static uint8_t ClampText(const QString& text, int min, int max);
    // What a drop from source carries: a sound-list row (name and row in index) or a scheme
    // panel (the table's name). False for anything else or an empty sound row.
    bool GetDraggedName(QObject* source, QString& name, int& index) const;

    // The edits in record order: the twelve sound slots and the five links.
    QLineEdit* slotEdit(int k) const { return k >= 0 && k < 12 ? slotEdits_[k] : nullptr; }
    QLineEdit* linkEdit(int l) const { return l >= 0 && l < 5 ? linkEdits_[l] : nullptr; }
    QLabel* linkLabel(int l) const { return l >= 0 && l < 5 ? linkLabels_[l] : nullptr; }

    // Handlers.
    void FormActivate(QObject* Sender = nullptr);
    void Init1_Edit_DragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void SlotEdit_DragDrop(int k, QObject* Source);     // Init1_Edit_DragDrop and its twins
    void SlotEdit_KeyDown(int k, int& Key);             // Init1_Edit_KeyDown and its twins
    void SMax_EditChange(QObject* Sender = nullptr);
    void SMin_EditChange(QObject* Sender = nullptr);
    void AccTreshold_EditChange(QObject* Sender = nullptr);
    void DecTreshold_EditChange(QObject* Sender = nullptr);
    void ASpeed_EditChange(QObject* Sender = nullptr);
    void MinPlay_EditChange(QObject* Sender = nullptr);
    void MaxPlay_EditChange(QObject* Sender = nullptr);
    void Volume_EditChange(QObject* Sender = nullptr);
    void Name_EditChange(QObject* Sender = nullptr);
    void Name_EditExit(QObject* Sender = nullptr);
    void SoundTableOver_EditDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void LinkEdit_DragDrop(int l, QObject* Source);     // SMaxOver_EditDragDrop and its twins
    void LinkEdit_KeyDown(int l, int& Key);             // SMaxOver_EditKeyDown and its twins
    void RequireEngine_CheckBoxClick(QObject* Sender = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    // The record being edited, or null while TableNo names no table.
    struct SOUNDTABLE* table() const;
    void parameterChange(QLineEdit* edit, int min, int max, bool isSigned, uint8_t& field);
    void setLink(int l, int t);

    Session& session_;
    QLineEdit* slotEdits_[12] = {};
    QLineEdit* linkEdits_[5] = {};
    QLabel* linkLabels_[5] = {};
};

extern TSoundTable_Form* SoundTable_Form;
