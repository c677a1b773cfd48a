/*
 * Builds native keyboard and mouse input for SendInput and looks up this thread's windows through
 * the system. Input goes to whatever window has the focus. The window helpers read state that the
 * system holds.
 */
#include "NativeInput.h"

#include <vector>

namespace ruvello::testing {

void PressKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    // Releases follow in reverse order, so {VK_MENU, VK_F4} becomes Alt down, F4 down, F4 up, Alt
    // up. All of them go in one SendInput call so that other input cannot come in between.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(QPoint screen)
{
    // The mouse inputs carry no coordinates, so the click lands where the cursor was just moved.
    SetCursorPos(screen.x(), screen.y());
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

namespace {

struct Search
{
    HWND owner;
    HWND found;
};

BOOL CALLBACK look(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        // Returning FALSE stops the enumeration, so the first visible owned window found is the
        // one returned.
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND OwnedWindow(HWND owner)
{
    Search search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), look, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

QString TitleOf(HWND window)
{
    // Longer titles are cut to 255 characters, and the buffer stays terminated.
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    return QString::fromWCharArray(title);
}

} // namespace ruvello::testing
