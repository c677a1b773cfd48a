#pragma once

#include <QPoint>
#include <QString>
#include <vector>
#include <windows.h>

// Input as the system delivers it: through SendInput into the input queue of
// the foreground window's thread, then Qt's windows plugin, rather than
// QTest's events handed to a widget.
namespace ruvello::testing {

// Presses and releases the keys in order down, then up in reverse order
// (Alt, F4 is Alt+F4).
void PressKeys(const std::vector<WORD>& keys);
// A left click at a point on the screen, in device pixels.
void ClickAt(QPoint screen);

// The visible top-level window of this thread that `owner` owns, or nullptr.
HWND OwnedWindow(HWND owner);
QString TitleOf(HWND window);

} // namespace ruvello::testing
