#include "TRxCalcEdit.h"
#include "TTabSheet.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace ruvello;

using ScreenReader = WindowFixture;

// Entering a page from a field announces its panel; an unnamed page says nothing.
TEST_F(ScreenReader, PagesArePanelsNamedAfterTheirTabs)
{
    for (auto [page, caption] : {std::pair{m_form->TabSheet1, "Size - Scale"},
                                 std::pair{m_form->TabSheet2, "Speed - Scale"}}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Pane);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(caption));
    }
    m_form->PageControl1->setTabText(1, QStringLiteral("&Speed"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(m_form->TabSheet2)->text(QAccessible::Name),
              "Speed");
}

// A screen reader reads a dialog's unrelated labels only when they have three
// words or more, and its description only when there are none: the labels are
// tied to their panel and the description holds the whole text.
TEST_F(ScreenReader, AboutBoxDescribesItselfWithItsWholeText)
{
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(m_about.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), "Info");
    EXPECT_EQ(box->text(QAccessible::Description),
              "Ruvello, Version 1.0. Sizes and speeds true to scale.");
    for (QLabel* label : {m_about->ProductName, m_about->Version, m_about->Notice}) {
        const auto related = QAccessible::queryAccessibleInterface(label)->relations();
        EXPECT_FALSE(related.isEmpty()) << label->objectName().toStdString();
    }
}

// F1 opens the About box wherever the focus is in the main window, even in a
// field holding text that does not parse, which keeps its text.
TEST_F(ScreenReader, F1OpensTheAboutBoxFromEveryPlace)
{
    struct Place
    {
        const char* name;
        QWidget* page;
        QWidget* focus;
        QString typed;
    };
    const Place places[] = {
        {"page tabs", m_form->TabSheet1, m_form->PageControl1->tabBar(), {}},
        {"size field", m_form->TabSheet1, m_form->gedi, QStringLiteral("12")},
        {"speed field", m_form->TabSheet2, m_form->origed, QStringLiteral("e5")},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // The closed box does not hand the activation back on the offscreen platform.
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        m_form->PageControl1->setCurrentWidget(place.page);
        place.focus->setFocus(Qt::TabFocusReason);
        if (!place.typed.isEmpty())
            static_cast<TRxCalcEdit*>(place.focus)->setText(place.typed);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget() == m_about.get();
            m_about->reject();
        });
        QTest::keyClick(place.focus, Qt::Key_F1);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(m_about->isVisible());
        if (!place.typed.isEmpty()) {
            EXPECT_EQ(static_cast<TRxCalcEdit*>(place.focus)->text(), place.typed);
        }
    }
    EXPECT_TRUE(m_errors.isEmpty());
}
