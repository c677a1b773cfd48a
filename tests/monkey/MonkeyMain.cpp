/*
 * Runs every Google Test inside one MonkeyApplication, whose hook sees each event before and after
 * delivery.
 */
#include "MonkeyApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Offscreen unless a platform is chosen; this must come before the application is built, since
    // Qt picks its platform then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ruvello::TApplication::CommandLine commandLine(argv[0]);
    MonkeyApplication application(commandLine);
    application.SetTitle(QStringLiteral("Ruvello"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
