#pragma once

#include "Unit1.h"
#include "Unit2.h"

namespace ruvello::bench {

// The main window and the About box for one benchmark case, published where
// the program's code looks them up while the case runs.
struct RuvelloWindow
{
    RuvelloWindow()
    {
        AboutBox = &about;
        Form1 = &form;
    }
    ~RuvelloWindow()
    {
        Form1 = nullptr;
        AboutBox = nullptr;
    }
    RuvelloWindow(const RuvelloWindow&) = delete;
    RuvelloWindow& operator=(const RuvelloWindow&) = delete;

    TAboutBox about;
    TForm1 form;
};

} // namespace ruvello::bench
