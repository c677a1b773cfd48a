/*
 * Makes the application object for in-process benchmarks, choosing the platform before Qt starts.
 */
#include "BenchApplication.h"

#include "LocaleSeparators.h"

namespace ruvello::bench {

BenchApplication::BenchApplication(char* programName)
    : m_commandLine(offscreenByDefault(programName)), m_application(m_commandLine)
{
    m_application.SetTitle(QStringLiteral("Ruvello"));
    m_application.Fields().SetSeparators({u'.', u','});
}

char* BenchApplication::offscreenByDefault(char* programName)
{
    // An unset or empty QT_QPA_PLATFORM becomes offscreen; any other value is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return programName;
}

} // namespace ruvello::bench
