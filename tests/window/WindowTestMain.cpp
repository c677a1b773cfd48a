#include "ModalWatchdog.h"
#include "TApplication.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ruvello::TApplication application(argv[0]);
    application.SetTitle(QStringLiteral("Ruvello"));
    ::testing::InitGoogleTest(&argc, argv);
    // The tests open the About box and the error box and answer them in the
    // same turn of the event loop; a box open for two seconds was forgotten.
    const ruvello::testing::ModalWatchdog watchdog(2s);
    return RUN_ALL_TESTS();
}
