#pragma once

#include "TApplication.h"

namespace ruvello::bench {

// The application object as the program makes it, for benchmarks run in one
// process: offscreen unless QT_QPA_PLATFORM names a platform, with the
// program's title and "." as the decimal separator whatever the locale.
class BenchApplication
{
public:
    explicit BenchApplication(char* programName);
    BenchApplication(const BenchApplication&) = delete;
    BenchApplication& operator=(const BenchApplication&) = delete;

private:
    // Runs before the application object is made, which reads the platform.
    static char* offscreenByDefault(char* programName);

    TApplication::CommandLine m_commandLine;
    TApplication m_application;
};

} // namespace ruvello::bench
