#pragma once
// Small pieces shared by the controls and by the forms: the original's colour values, its key
// codes, and event hooks for plain Qt controls whose events the original's handlers expect.
//
// Handler rule kept everywhere: a handler the original fired on user action only (mouse up,
// combo change, check-list click) never fires on a programmatic change; one it fired on
// programmatic changes too (check box / radio button click when Checked changes, edit change,
// track-bar change) does, and only when the value really changes.
#include <QColor>
#include <QObject>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// A colour as the original stores it: 0x00BBGGRR; values with the top bit set name a system
// colour (the low byte is the system colour index).
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

namespace vcl {

// 0x00BBGGRR -> QColor. System colours map to the application palette (clBtnFace -> Button,
// clWindow -> Base, clWindowText -> Text, others -> Window).
QColor toQColor(TColor c);
// QColor -> 0x00BBGGRR (alpha dropped).
TColor fromQColor(const QColor& c);

// The original's virtual-key code of a key event: VK_BACK 8, VK_TAB 9, VK_RETURN 13,
// VK_ESCAPE 27, VK_SPACE 32, arrows 37..40, VK_INSERT 45, VK_DELETE 46, '0'..'9' 48..57,
// 'A'..'Z' 65..90, number pad digits 96..105, F1..F24 112..135; 0 for keys without one.
int virtualKey(const QKeyEvent* e);

// The character the original's OnKeyPress would see for a key event: control characters for
// Backspace (8), Tab (9), Enter (13) and Escape (27), else the typed character in the
// single-byte code page (non-representable -> '?'); 0 when the key types nothing.
char keyChar(const QKeyEvent* e);
// The same for one character of text: the character in the single-byte code page, '?' when
// it has none there.
char typedChar(QChar ch);

// Event hooks for plain Qt widgets. Each handler runs guarded (an exception shows the error
// box and never crosses the event loop). The hook lives as long as the widget.
//
// onExit: focus moved from w (or a child of w) to another widget of the same window. Losing
// focus because the window lost activation, or to another window, is not an exit.
void onExit(QWidget* w, std::function<void()> fn);
// onKeyPress: a typed character; set key to 0 to swallow it, or change it to type another.
void onKeyPress(QWidget* w, std::function<void(char& key)> fn);
// onKeyDown / onKeyUp: virtual key code (see virtualKey); onKeyDown may set key to 0 to
// swallow the key press.
void onKeyDown(QWidget* w, std::function<void(int& key)> fn);
void onKeyUp(QWidget* w, std::function<void(int key)> fn);
// onMouseUp: a mouse button released over w, user action only; x, y relative to w.
void onMouseUp(QWidget* w, std::function<void(Qt::MouseButton button, int x, int y)> fn);

// onClick for check boxes and radio buttons as the original fires it: whenever the checked
// state changes, by the user or by the program (a radio button only when it becomes
// checked); for push buttons on user clicks.
void onClick(QAbstractButton* b, std::function<void()> fn);
// Sets the checked state; the click hook above runs only when the state really changes.
void setChecked(QAbstractButton* b, bool checked);

// The original's Align property: the control keeps to the top or the bottom of its parent at
// its own height and the parent's full width, or fills the parent (Client), after every
// resize of the parent (and at once when the parent is already on screen).
enum class Align { Top, Bottom, Client };
void setAlign(QWidget* w, Align align);

} // namespace vcl
