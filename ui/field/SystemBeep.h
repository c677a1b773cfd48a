#pragma once

#include <functional>

namespace ruvello {

// The standard system beep with which refused input is answered.
// Tests replace the sound with a counter.
class SystemBeep
{
public:
    static void Sound();

    // An empty function restores QApplication::beep().
    static void SetSink(std::function<void()> sink);
};

} // namespace ruvello
