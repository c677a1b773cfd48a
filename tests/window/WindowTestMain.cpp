#include "WindowTestMain.h"

#include "ModalWatchdog.h"
#include "TApplication.h"

#include <QAccessible>
#include <QMetaEnum>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

RecordedAccessibleEvents* g_recording = nullptr;

// The offscreen platform has no bridge: outside a recording the events end here.
void recordEvent(QAccessibleEvent* event)
{
    if (g_recording == nullptr)
        return;
    QString line =
        QString::fromLatin1(QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type()));
    line += u' ' + (event->object() ? event->object()->objectName() : QStringLiteral("-"));
    if (event->type() == QAccessible::TextCaretMoved)
        line += u' ' +
                QString::number(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
    g_recording->Record(line);
}

} // namespace

RecordedAccessibleEvents::RecordedAccessibleEvents()
{
    g_recording = this;
}

RecordedAccessibleEvents::~RecordedAccessibleEvents()
{
    g_recording = nullptr;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QAccessible::installUpdateHandler(&recordEvent);
    ruvello::TApplication::CommandLine commandLine(argv[0]);
    ruvello::TApplication application(commandLine);
    application.SetTitle(QStringLiteral("Ruvello"));
    ::testing::InitGoogleTest(&argc, argv);
    // The tests open the About box and the error box and answer them in the
    // same turn of the event loop; a box open for two seconds was forgotten.
    const ruvello::testing::ModalWatchdog watchdog(2s);
    return RUN_ALL_TESTS();
}
