#include "FieldEnvironment.h"
#include "TRxCalcEdit.h"

#include <QApplication>
#include <QTest>
#include <cstring>
#include <optional>

// A numeric field under an application object that does not ask the leave
// rule from its notify() would let a click leave a field whose text does not
// parse. The first Tab in the field stops the program with a message that
// names the field; ctest reads the message. Run with "unguarded" (no field
// environment at all) or "unhooked" (one installed that notify() never asks).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::optional<ruvello::FieldEnvironment> fields;
    if (argc > 1 && std::strcmp(argv[1], "unhooked") == 0)
        fields.emplace(&application);

    QWidget window;
    auto* field = new ruvello::TRxCalcEdit(&window);
    field->setObjectName(QStringLiteral("orig"));
    new ruvello::TRxCalcEdit(&window);
    window.show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    return 0;
}
