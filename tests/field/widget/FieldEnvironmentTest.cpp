#include "FieldFixture.h"
#include "UpdateHandlerProbe.h"

#include <QAccessible>

namespace {

// A handler installed while the filter passes an event on to Qt (here by a
// factory that Qt asks for the event's interface on that path) stays behind
// the filter: it hears what passes, and the filter still holds back what it
// must. The test calls the installed handler as Qt would. Qt 6.8 also
// hands the event it was passing on to the handler installed meanwhile;
// Qt 6.4, without a bridge, hands it to none.
QObject* g_trapped = nullptr;
QStringList* g_heard = nullptr;

void hear(QAccessibleEvent* event)
{
    if (g_heard != nullptr)
        *g_heard << QStringLiteral("%1 %2").arg(event->type()).arg(event->object()->objectName());
}

QAccessibleInterface* installHearerWhenAsked(const QString&, QObject* object)
{
    if (object == g_trapped && g_trapped != nullptr) {
        g_trapped = nullptr;
        QAccessible::installUpdateHandler(&hear);
    }
    return nullptr;
}

using Environment = FieldFixture;

TEST_F(Environment, KeepsAHandlerInstalledWhileItPassedAnEventOn)
{
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(installed);
    ASSERT_NE(installed, nullptr);
    QStringList heard;
    g_heard = &heard;
    QObject trap;
    trap.setObjectName(QStringLiteral("trap"));
    g_trapped = &trap;
    QAccessible::installFactory(&installHearerWhenAsked);

    QAccessibleEvent first(&trap, QAccessible::NameChanged);
    installed(&first);
    ASSERT_EQ(g_trapped, nullptr) << "Qt's own path was not taken";
    QAccessibleEvent second(&trap, QAccessible::DescriptionChanged);
    installed(&second);
    QAccessibleTextCursorEvent caretWithoutFocus(field, 1);
    installed(&caretWithoutFocus);

    QAccessible::removeFactory(&installHearerWhenAsked);
    g_heard = nullptr;
    QStringList expected;
    if (ruvello::testing::QtHandsEventsToTheUpdateHandler())
        expected << QStringLiteral("%1 trap").arg(QAccessible::NameChanged);
    expected << QStringLiteral("%1 trap").arg(QAccessible::DescriptionChanged);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(QAccessible::installUpdateHandler(installed), installed)
        << "the filter no longer stands in front";
}

} // namespace
