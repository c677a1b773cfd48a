#include "LeaveGuard.h"
#include "TRxCalcEdit.h"

#include <QApplication>
#include <QTest>
#include <cstring>

// A numeric field under an application object that does not ask the leave
// rule from its notify() would let a click leave a field whose text does not
// parse. The first Tab in the field stops the program with a message that
// names the field; ctest reads the message. Run with "unguarded" (no guard at
// all) or "unhooked" (a guard installed that notify() never asks).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ruvello::LeaveGuard guard;
    if (argc > 1 && std::strcmp(argv[1], "unhooked") == 0)
        guard.InstallOn(&application);

    QWidget window;
    auto* field = new ruvello::TRxCalcEdit(&window);
    field->setObjectName(QStringLiteral("orig"));
    new ruvello::TRxCalcEdit(&window);
    window.show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    return 0;
}
