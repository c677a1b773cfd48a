#include "FieldTestApplication.h"
#include "ModalWatchdog.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Widget tests run on the offscreen platform. No widget test opens a modal
// dialog, so any one fails its test at once and is closed: the run never
// hangs on it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    FieldTestApplication application(argc, argv);
    const ruvello::testing::ModalWatchdog watchdog(0ms);
    return RUN_ALL_TESTS();
}
