#include "FieldFixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <type_traits>
#include <utility>
#include <vector>

using namespace ruvello::literals;

namespace {

using fieldtests::PrintTo;

// One way for text to reach the field, with the caret where it stands.
struct Route
{
    const char* name;
    void (*deliver)(ruvello::TRxCalcEdit* field, const QString& text);
    bool needsSelection = false; // the X selection, which only an X server has
};

void keys(ruvello::TRxCalcEdit* field, const QString& text)
{
    QTest::keyClicks(field, text);
}

void inputMethod(ruvello::TRxCalcEdit* field, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

void ctrlV(ruvello::TRxCalcEdit* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Opens the field's menu and picks the action whose text begins so.
void pickFromMenu(ruvello::TRxCalcEdit* field, const QString& label)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(label))
            picked = action;
    }
    ASSERT_NE(picked, nullptr) << label.toStdString();
    picked->trigger();
    menu->close();
}

void contextMenu(ruvello::TRxCalcEdit* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    pickFromMenu(field, QStringLiteral("&Paste"));
}

void middleClick(ruvello::TRxCalcEdit* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    // Past the end of the short text, clear of the calculator's button, to
    // the widget there, as the window hands a click on.
    const QPoint inside(field->width() - 40, field->height() / 2);
    QWidget* under = field->childAt(inside);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::MiddleButton, {}, under->mapFrom(field, inside));
}

void assistiveTool(ruvello::TRxCalcEdit* field, const QString& text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->editableTextInterface(), nullptr);
    accessible->editableTextInterface()->insertText(-2, text); // at the caret
}

class Arriving : public FieldFixture, public ::testing::WithParamInterface<Route>
{
protected:
    // "12" with the caret at its end, and nothing recorded yet.
    void SetUp() override
    {
        FieldFixture::SetUp();
        if (GetParam().needsSelection && !QGuiApplication::clipboard()->supportsSelection())
            GTEST_SKIP() << "no X selection on " << QGuiApplication::platformName().toStdString();
        enter(field);
        type(QStringLiteral("12"));
        ASSERT_EQ(field->text(), "12");
        ASSERT_EQ(field->cursorPosition(), 2);
        events.clear();
    }

    void deliver(const QString& text) { GetParam().deliver(field, text); }
};

// Whichever way a digit comes, it lands at the caret and is reported once.
TEST_P(Arriving, DigitIsTakenAtTheCaret)
{
    deliver(QStringLiteral("5"));
    EXPECT_EQ(field->text(), "125");
    EXPECT_EQ(events.filter("Change"), QStringList({"Change field 125"}));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(field->Value(), 125.0_ext);
    EXPECT_TRUE(errors.isEmpty());
}

// Whichever way a letter comes, the field beeps once and keeps its number.
TEST_P(Arriving, LetterIsRefusedWithOneBeep)
{
    deliver(QStringLiteral("x"));
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->Value(), 12.0_ext);
    EXPECT_TRUE(errors.isEmpty());
}

const Route kKeys{"Keys", keys};
const Route kInputMethod{"InputMethod", inputMethod};
const Route kCtrlV{"CtrlV", ctrlV};
const Route kContextMenu{"ContextMenu", contextMenu};
const Route kMiddleClick{"MiddleClick", middleClick, true};
const Route kAssistiveTool{"AssistiveTool", assistiveTool};

INSTANTIATE_TEST_SUITE_P(Field, Arriving,
                         ::testing::Values(kKeys, kInputMethod, kCtrlV, kContextMenu, kMiddleClick,
                                           kAssistiveTool),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's own editing, which changes the text outside the field's events.
struct MenuEditing
{
    const char* name;
    std::vector<const char*> picks;
    const char* expected;
    std::vector<const char*> changes;
};

class EditingByMenu : public FieldFixture, public ::testing::WithParamInterface<MenuEditing>
{
};

// With "12" and its "2" selected, each action does what it says, unrefused.
TEST_P(EditingByMenu, IsTheFieldsOwnChange)
{
    const MenuEditing& m = GetParam();
    enter(field);
    type(QStringLiteral("12"));
    field->setSelection(1, 1);
    events.clear();
    for (const char* pick : m.picks)
        pickFromMenu(field, QString::fromUtf8(pick));
    EXPECT_EQ(field->text(), QString::fromUtf8(m.expected));
    QStringList changes;
    for (const char* change : m.changes)
        changes << QString::fromUtf8(change);
    EXPECT_EQ(events.filter("Change"), changes);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Field, EditingByMenu,
    ::testing::Values(
        MenuEditing{"Cut", {"Cu&t"}, "1", {"Change field 1"}},
        MenuEditing{"Delete", {"Delete"}, "1", {"Change field 1"}},
        MenuEditing{"CutUndone", {"Cu&t", "&Undo"}, "12", {"Change field 1", "Change field 12"}},
        MenuEditing{"CutUndoneRedone",
                    {"Cu&t", "&Undo", "&Redo"},
                    "1",
                    {"Change field 1", "Change field 12", "Change field 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A field that cannot take text: "12" in it, then closed to text one way.
struct Closed
{
    const char* name;
    void (*close)(ruvello::TRxCalcEdit* field);
    Route route;
    int beeps; // the gate's one beep, where the route reaches the field at all
};

class ArrivingWhenClosed : public FieldFixture, public ::testing::WithParamInterface<Closed>
{
};

// Whichever way a digit comes, a read-only or disabled field, or one whose
// calculator is open, keeps what it shows and raises no Change().
TEST_P(ArrivingWhenClosed, NothingArrives)
{
    const Closed& c = GetParam();
    if (c.route.needsSelection && !QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "no X selection on " << QGuiApplication::platformName().toStdString();
    enter(field);
    type(QStringLiteral("12"));
    c.close(field);
    events.clear();
    c.route.deliver(field, QStringLiteral("5"));
    EXPECT_EQ(field->text(), "12");
    EXPECT_TRUE(events.filter("Change").isEmpty()) << events.join(u'|').toStdString();
    EXPECT_EQ(beeps, c.beeps);
    field->CloseUp(false);
    EXPECT_EQ(field->Value(), 12.0_ext);
    EXPECT_TRUE(errors.isEmpty());
}

void readOnly(ruvello::TRxCalcEdit* field)
{
    field->setReadOnly(true);
}

void disabled(ruvello::TRxCalcEdit* field)
{
    field->setEnabled(false);
}

void calculatorOpen(ruvello::TRxCalcEdit* field)
{
    field->DropDown();
    ASSERT_TRUE(field->IsCalculatorOpen());
}

// Qt hands a disabled widget no keys or clicks, and its menu offers a
// read-only one no Paste; keys typed with the calculator open are its keys.
INSTANTIATE_TEST_SUITE_P(
    Field, ArrivingWhenClosed,
    ::testing::Values(Closed{"ReadOnlyKeys", readOnly, kKeys, 1},
                      Closed{"ReadOnlyInputMethod", readOnly, kInputMethod, 1},
                      Closed{"ReadOnlyCtrlV", readOnly, kCtrlV, 1},
                      Closed{"ReadOnlyMiddleClick", readOnly, kMiddleClick, 1},
                      Closed{"ReadOnlyAssistiveTool", readOnly, kAssistiveTool, 1},
                      Closed{"DisabledKeys", disabled, kKeys, 0},
                      Closed{"DisabledInputMethod", disabled, kInputMethod, 1},
                      Closed{"DisabledMiddleClick", disabled, kMiddleClick, 0},
                      Closed{"DisabledAssistiveTool", disabled, kAssistiveTool, 1},
                      Closed{"CalculatorOpenInputMethod", calculatorOpen, kInputMethod, 1},
                      Closed{"CalculatorOpenContextMenu", calculatorOpen, kContextMenu, 1},
                      Closed{"CalculatorOpenMiddleClick", calculatorOpen, kMiddleClick, 1},
                      Closed{"CalculatorOpenAssistiveTool", calculatorOpen, kAssistiveTool, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The members of QLineEdit that would put text in unchecked are out of reach
// by the field's own name, and the field is no QLineEdit to be reached as
// one. QLineEdit's pass, which shows the checks can fail.
template <typename Edit>
concept TakesSetText = requires(Edit* edit)
{
    edit->setText(QString());
};
template <typename Edit>
concept TakesInsert = requires(Edit* edit)
{
    edit->insert(QString());
};
template <typename Edit>
concept TakesPaste = requires(Edit* edit)
{
    edit->paste();
};
template <typename Edit>
concept TakesInputMask = requires(Edit* edit)
{
    edit->setInputMask(QString());
};
static_assert(TakesSetText<QLineEdit> && TakesInsert<QLineEdit> && TakesPaste<QLineEdit> &&
              TakesInputMask<QLineEdit>);
static_assert(!TakesSetText<ruvello::TRxCalcEdit>);
static_assert(!TakesInsert<ruvello::TRxCalcEdit>);
static_assert(!TakesPaste<ruvello::TRxCalcEdit>);
static_assert(!TakesInputMask<ruvello::TRxCalcEdit>);
static_assert(!std::is_convertible_v<ruvello::TRxCalcEdit*, QLineEdit*>);

// A way around the field's own members, by a plain object pointer, its
// meta-object or its children.
struct Bypass
{
    const char* name;
    void (*deliver)(QObject* field, const QString& text);
    int beeps; // 1: it reaches the gate; 0: it puts no text in at all
};

void textProperty(QObject* field, const QString& text)
{
    field->setProperty("text", text);
}

void invokeSetText(QObject* field, const QString& text)
{
    EXPECT_TRUE(QMetaObject::invokeMethod(field, "setText", Q_ARG(QString, text)));
}

void invokePaste(QObject* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    EXPECT_TRUE(QMetaObject::invokeMethod(field, "paste"));
}

void invokeInsert(QObject* field, const QString& text)
{
    EXPECT_FALSE(QMetaObject::invokeMethod(field, "insert", Q_ARG(QString, text)));
}

void inputMaskProperty(QObject* field, const QString& text)
{
    // A mask's literal characters stand in the text.
    field->setProperty("inputMask", QString(u'\\' + text + QStringLiteral("99;_")));
}

// Drops switched on by a widget pointer, and a drop sent as the window would.
void dropEvent(QObject* field, const QString& text)
{
    auto* widget = static_cast<QWidget*>(field);
    widget->setAcceptDrops(true);
    QMimeData dragged;
    dragged.setText(text);
    const QPointF at(10, widget->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(field, &drop);
}

void childLineEdit(QObject* field, const QString& text)
{
    if (auto* inner = field->findChild<QLineEdit*>())
        inner->setText(text);
}

class Bypassing : public FieldFixture, public ::testing::WithParamInterface<Bypass>
{
};

// With "12" in the field, "x" by any way around is refused with the gate's
// beep, or goes nowhere.
TEST_P(Bypassing, LetterIsRefusedOrNeverArrives)
{
    const Bypass& b = GetParam();
    enter(field);
    type(QStringLiteral("12"));
    events.clear();
    b.deliver(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(beeps, b.beeps);
    EXPECT_EQ(field->Value(), 12.0_ext);
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Field, Bypassing,
                         ::testing::Values(Bypass{"TextProperty", textProperty, 1},
                                           Bypass{"InvokedSetText", invokeSetText, 1},
                                           Bypass{"InvokedPaste", invokePaste, 1},
                                           Bypass{"InvokedInsert", invokeInsert, 0},
                                           Bypass{"InputMaskProperty", inputMaskProperty, 0},
                                           Bypass{"DropEvent", dropEvent, 0},
                                           Bypass{"ChildLineEdit", childLineEdit, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// QLineEdit's own members, called on the line edit the field owns (found
// among its children) or by QLineEdit's meta-object, where the field's
// members cannot stand in their way.
struct LineEditRoute
{
    const char* name;
    void (*deliver)(QLineEdit* edit, const QString& text);
};

// Qt 6.4's Q_ARG is a QGenericArgument, Qt 6.8's a QMetaMethodArgument.
template <typename... Arguments>
void invokeLineEditSlot(QLineEdit* edit, const char* signature, Qt::ConnectionType connection,
                        Arguments&&... arguments)
{
    const QMetaObject& meta = QLineEdit::staticMetaObject;
    const QMetaMethod method = meta.method(meta.indexOfMethod(signature));
    ASSERT_TRUE(method.isValid()) << signature;
    EXPECT_TRUE(method.invoke(edit, connection, std::forward<Arguments>(arguments)...));
}

const LineEditRoute kLineEditRoutes[] = {
    {"SetText", [](QLineEdit* edit, const QString& text) { edit->setText(text); }},
    {"Insert", [](QLineEdit* edit, const QString& text) { edit->insert(text); }},
    {"Paste",
     [](QLineEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         edit->paste();
     }},
    // A mask's literal characters stand in the text.
    {"InputMask",
     [](QLineEdit* edit, const QString& text) {
         edit->setInputMask(QString(u'\\' + text + QStringLiteral("99;_")));
     }},
    {"MaxLength", [](QLineEdit* edit, const QString&) { edit->setMaxLength(1); }},
    {"Clear", [](QLineEdit* edit, const QString&) { edit->clear(); }},
    {"MetaObjectSetText",
     [](QLineEdit* edit, const QString& text) {
         invokeLineEditSlot(edit, "setText(QString)", Qt::DirectConnection, Q_ARG(QString, text));
     }},
    {"MetaObjectPaste",
     [](QLineEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         invokeLineEditSlot(edit, "paste()", Qt::DirectConnection);
     }},
    // Queued, the call reaches the field as an event.
    {"MetaObjectQueuedSetText",
     [](QLineEdit* edit, const QString& text) {
         invokeLineEditSlot(edit, "setText(QString)", Qt::QueuedConnection, Q_ARG(QString, text));
         QCoreApplication::sendPostedEvents(edit, QEvent::MetaCall);
     }},
};

class BypassingTheField : public FieldFixture, public ::testing::WithParamInterface<LineEditRoute>
{
protected:
    // "12" with its "2" selected from the end, as Shift+Left leaves it, and
    // a record of what assistive tools are told of each later change of the
    // text or the caret: Qt sends its event as it makes the change, and the
    // environment's filter decides then.
    void SetUp() override
    {
        FieldFixture::SetUp();
        enter(field);
        type(QStringLiteral("12"));
        field->setSelection(2, -1);
        events.clear();
        edit = field->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QObject::connect(edit, &QLineEdit::textChanged, field, [this](const QString& text) {
            QAccessibleTextUpdateEvent changed(field, 0, QString(), text);
            tell(changed, QStringLiteral("text ") + text);
        });
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, field, [this](int, int now) {
            QAccessibleTextCursorEvent moved(field, now);
            tell(moved, QStringLiteral("caret %1").arg(now));
        });
    }

    void tell(const QAccessibleEvent& event, const QString& what)
    {
        if (fields().TextEvents().Passes(event))
            told << what;
    }

    QLineEdit* edit = nullptr;
    QStringList told;
};

// Whatever QLineEdit's member does, the field takes it back at once, with
// the beep of every refusal: the text, caret and selection are as they were,
// Change() is not raised and assistive tools are told of nothing, and the
// field takes a digit afterwards as before.
TEST_P(BypassingTheField, IsTakenBackWithOneBeep)
{
    GetParam().deliver(edit, QStringLiteral("x"));
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(field->selectedText(), "2");
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(events.filter("Change").isEmpty()) << events.join(u'|').toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_EQ(field->Value(), 12.0_ext);
    EXPECT_TRUE(errors.isEmpty());

    told.clear();
    type(QStringLiteral("5"));
    EXPECT_EQ(field->text(), "15");
    EXPECT_EQ(events.filter("Change"), QStringList({"Change field 15"}));
    EXPECT_TRUE(told.contains(QStringLiteral("text 15"))) << told.join(u'|').toStdString();
    EXPECT_EQ(beeps, 1);
}

INSTANTIATE_TEST_SUITE_P(Field, BypassingTheField, ::testing::ValuesIn(kLineEditRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
