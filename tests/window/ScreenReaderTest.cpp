#include "FigureLabel.h"
#include "FocusedTextEvents.h"
#include "PastTheGate.h"
#include "TRxCalcEdit.h"
#include "TTabSheet.h"
#include "UpdateHandlerProbe.h"
#include "WindowFixture.h"
#include "WindowTestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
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

// A busy screen reader reads an event late and asks the object's state then:
// a caret or selection event from a field that has the focus by then, but
// did not have it when the event was sent or had it not yet announced, makes
// Orca take the field for its focus without a word. The offscreen platform
// has no accessibility bridge: without an active one Qt 6.4 drops every event
// before any handler, while Qt 6.8 hands them on all the same. The
// application's filter, told of each focus by the fields, judges these; the
// events as a screen reader gets them are the real-window test's.
TEST_F(ScreenReader, TextEventsPassOnlyFromTheFocusOnceItWasAnnounced)
{
    FocusedTextEvents& filter = Fields().TextEvents();
    TRxCalcEdit* z = m_form->zedi;
    TRxCalcEdit* n = m_form->nedi;
    QAccessibleTextCursorEvent caretInZ(z, 1);
    QAccessibleTextSelectionEvent selectionInZ(z, 0, 1);
    QAccessibleTextCursorEvent caretInN(n, 1);
    QAccessibleEvent focusOnZ(z, QAccessible::Focus);
    QAccessibleEvent nameOfN(n, QAccessible::NameChanged);
    // setFocus() sends the field its FocusIn, then its focus event: where Qt
    // hands that to the filter (Qt 6.8 here), the focus is announced when
    // setFocus() returns; where it does not (Qt 6.4 here), it is still owed.
    const bool focusEventReachesTheFilter = ruvello::testing::QtHandsEventsToTheUpdateHandler();
    // Between the two, as the field's own caret events come while it takes
    // the focus, on either Qt.
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);

    z->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(filter.Passes(caretInZ), focusEventReachesTheFilter) << "right after setFocus()";
    QApplication::sendEvent(z, &tabbedIn);
    EXPECT_FALSE(filter.Passes(caretInZ)) << "before its focus was announced";
    EXPECT_FALSE(filter.Passes(selectionInZ)) << "before its focus was announced";
    EXPECT_TRUE(filter.Passes(focusOnZ));
    EXPECT_TRUE(filter.Passes(caretInZ));
    EXPECT_TRUE(filter.Passes(selectionInZ));
    EXPECT_FALSE(filter.Passes(caretInN)) << "a field without the focus";
    EXPECT_TRUE(filter.Passes(nameOfN)) << "other events go on";

    n->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(filter.Passes(caretInZ)) << "after Z lost the focus";
    EXPECT_EQ(filter.Passes(caretInN), focusEventReachesTheFilter) << "right after setFocus()";
    QApplication::sendEvent(n, &tabbedIn);
    EXPECT_FALSE(filter.Passes(caretInN)) << "N's focus not announced yet";

    // Back from a popup, which nobody announces, the field's caret is heard.
    z->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(filter.Passes(focusOnZ));
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(z, &out);
    QApplication::sendEvent(z, &back);
    EXPECT_TRUE(filter.Passes(caretInZ));
}

// Typing into one field rewrites the others: their text changes stay in,
// as does the change of the field Tab reaches, written while the one left
// behind converts, until its focus was announced. Back from a popup, which
// nobody announces, the field's own changes go out. A change a field did not
// make itself goes out never.
TEST_F(ScreenReader, TextChangesGoOutOnlyFromTheAnnouncedFocus)
{
    FocusedTextEvents& filter = Fields().TextEvents();
    TRxCalcEdit* z = m_form->zedi;
    TRxCalcEdit* n = m_form->nedi;
    QAccessibleTextInsertEvent typedInZ(z, 0, QStringLiteral("1"));
    QAccessibleTextRemoveEvent deletedInZ(z, 0, QStringLiteral("1"));
    QAccessibleTextUpdateEvent zRewritten(z, 0, QStringLiteral("0"), QStringLiteral("4.55"));
    QAccessibleTextUpdateEvent nRewritten(n, 0, QStringLiteral("0"), QStringLiteral("6.25"));
    QAccessibleEvent focusOnZ(z, QAccessible::Focus);
    const bool focusEventReachesTheFilter = ruvello::testing::QtHandsEventsToTheUpdateHandler();
    // Whether the event passes as its field changes its own text.
    const auto passes = [&](QAccessibleEvent& event) {
        return TRxCalcEditProbe::DuringOwnChange(static_cast<TRxCalcEdit*>(event.object()),
                                                 [&] { return filter.Passes(event); });
    };

    z->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(filter.Passes(focusOnZ));
    EXPECT_TRUE(passes(typedInZ));
    EXPECT_TRUE(passes(deletedInZ));
    EXPECT_TRUE(passes(zRewritten));
    EXPECT_FALSE(filter.Passes(typedInZ)) << "a change the field did not make";
    EXPECT_FALSE(passes(nRewritten)) << "a field without the focus";

    n->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(passes(zRewritten)) << "the field left behind";
    EXPECT_EQ(passes(nRewritten), focusEventReachesTheFilter)
        << "the field reached, before its focus event unless Qt handed that on";

    QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(n, &back);
    EXPECT_TRUE(passes(nRewritten)) << "back from a popup";
}

// Orca 48 takes the tab chosen in a tab list without the focus for the
// focus: after Ctrl+Tab from a field it would name the tab and stay on it.
// The tab list's change of page goes out only while the list has the focus,
// as Left and Right on it make it.
TEST_F(ScreenReader, ATabListsChoiceGoesOutOnlyWhileTheListHasTheFocus)
{
    FocusedTextEvents& filter = Fields().TextEvents();
    QTabBar* tabs = m_form->PageControl1->tabBar();
    QAccessibleEvent chosen(tabs, QAccessible::Selection);
    chosen.setChild(1);
    struct Case
    {
        const char* focus;
        QWidget* widget;
        bool passes;
    };
    const Case cases[] = {
        {"a field", m_form->zedi, false},
        {"the tab list", tabs, true},
        {"the field again", m_form->orig, false},
    };
    for (const Case& focus : cases) {
        focus.widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focus.widget->hasFocus()) << focus.focus;
        EXPECT_EQ(filter.Passes(chosen), focus.passes) << "with the focus on " << focus.focus;
    }
}

// The filter stands in front of whatever handler Qt had and hands on what
// it passes: here the recorder that main() installed before the application
// object installed the filter, where Qt's bridge would be on a desktop.
// The test calls the installed handler as Qt would, after a FocusIn of its
// own, so that Z's focus is owed whether or not Qt already handed the
// filter the focus event of setFocus().
TEST_F(ScreenReader, TheInstalledFilterHandsOnWhatItPasses)
{
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(installed);
    ASSERT_NE(installed, nullptr);
    TRxCalcEdit* z = m_form->zedi;
    TRxCalcEdit* n = m_form->nedi;
    z->setFocus(Qt::TabFocusReason);
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(z, &tabbedIn);
    const RecordedAccessibleEvents recorded;
    QAccessibleTextCursorEvent heldBack(z, 1); // before its focus was announced
    QAccessibleEvent focusOnZ(z, QAccessible::Focus);
    QAccessibleTextCursorEvent caretInZ(z, 2);
    QAccessibleTextCursorEvent caretInN(n, 1); // n has no focus
    QAccessibleEvent nameOfN(n, QAccessible::NameChanged);
    for (QAccessibleEvent* event : {static_cast<QAccessibleEvent*>(&heldBack), &focusOnZ,
                                    static_cast<QAccessibleEvent*>(&caretInZ),
                                    static_cast<QAccessibleEvent*>(&caretInN), &nameOfN})
        installed(event);
    EXPECT_EQ(recorded.Events(),
              QStringList({"Focus zedi", "TextCaretMoved zedi 2", "NameChanged nedi"}));
}

// A field's line edit is no object of its own to a screen reader: its text,
// caret, selection and state events go out as the field's, its others not
// at all.
TEST_F(ScreenReader, ALineEditsEventsGoOutAsItsFieldsOwn)
{
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(installed);
    ASSERT_NE(installed, nullptr);
    TRxCalcEdit* z = m_form->zedi;
    auto* edit = z->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    z->setFocus(Qt::TabFocusReason);
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(z, &tabbedIn);
    const RecordedAccessibleEvents recorded;
    QAccessibleEvent focusOnZ(z, QAccessible::Focus);
    QAccessibleTextInsertEvent inserted(edit, 0, QStringLiteral("5"));
    QAccessibleTextCursorEvent caret(edit, 1);
    QAccessibleTextSelectionEvent selection(edit, 0, 1);
    QAccessible::State readOnly;
    readOnly.readOnly = true;
    QAccessibleStateChangeEvent state(edit, readOnly);
    QAccessibleEvent shown(edit, QAccessible::ObjectShow);
    QAccessibleEvent named(edit, QAccessible::NameChanged);
    installed(&focusOnZ);
    TRxCalcEditProbe::DuringOwnChange(z, [&] { installed(&inserted); });
    for (QAccessibleEvent* event :
         {static_cast<QAccessibleEvent*>(&caret), static_cast<QAccessibleEvent*>(&selection),
          static_cast<QAccessibleEvent*>(&state), &shown, &named})
        installed(event);
    EXPECT_EQ(recorded.Events(),
              QStringList({"Focus zedi", "TextInserted zedi", "TextCaretMoved zedi 1",
                           "TextSelectionChanged zedi", "StateChanged zedi"}));
}

// Orca drops a description that the field's name contains: the zero an
// empty field describes itself with must be in no field's name, though
// "H0 size" and "0 size" hold a zero of their own.
TEST_F(ScreenReader, NoFieldsNameHoldsTheDescriptionOfItsEmptyText)
{
    const QList<TRxCalcEdit*> fields = m_form->findChildren<TRxCalcEdit*>();
    ASSERT_FALSE(fields.isEmpty());
    for (TRxCalcEdit* field : fields) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(iface, nullptr);
        const QString name = iface->text(QAccessible::Name);
        const QString description = iface->text(QAccessible::Description);
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty()) << field->objectName().toStdString();
        ASSERT_EQ(description.trimmed(), "0");
        EXPECT_FALSE(name.contains(description, Qt::CaseInsensitive));
    }
}

// Flat review reads a speed row as it is seen: the letter, the figure and
// the unit, each once; the letter and the unit label the figure.
TEST_F(ScreenReader, SpeedRowsReadLetterFigureAndUnitOnce)
{
    Type(m_form->origed, QStringLiteral("100"));
    struct Row
    {
        QLabel* letter;
        FigureLabel* figure;
        QLabel* unit;
        const char* letterText;
        const char* figureName;
    };
    const Row rows[] = {
        {m_form->Label7, m_form->Zed, m_form->Label8, "Z", "12.6"},
        {m_form->Label5, m_form->HOed, m_form->Label11, "H0", "31.9"},
        {m_form->Label21, m_form->Ged, m_form->Label15, "G", "123.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.letterText);
        auto name = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        EXPECT_EQ(QStringList({name(row.letter), name(row.figure), name(row.unit)}),
                  QStringList({row.letterText, row.figureName, "cm/s"}));
        QStringList labelledBy;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(row.figure)->relations(QAccessible::Label))
            labelledBy << label->text(QAccessible::Name);
        labelledBy.sort();
        QStringList expected{QString::fromLatin1(row.letterText), QStringLiteral("cm/s")};
        expected.sort();
        EXPECT_EQ(labelledBy, expected) << "labelled by";
    }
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
            TRxCalcEditProbe::PutPastTheGate(static_cast<TRxCalcEdit*>(place.focus), place.typed);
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
