#include "FieldTestApplication.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// Widget tests run on the offscreen platform. A modal dialog that a test did
// not ask for fails the test and is closed, so the run never hangs on it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    FieldTestApplication application(argc, argv);

    QTimer watchdog;
    watchdog.setInterval(50);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal dialog: " << modal->metaObject()->className();
            modal->close();
        }
    });
    watchdog.start();

    return RUN_ALL_TESTS();
}
