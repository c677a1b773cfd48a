// Random user actions through the real main window, with the window's
// invariants checked after every action and inside the conversions.
//
// RUVELLO_MONKEY_START=N runs one more sequence from start value N;
// RUVELLO_MONKEY_ACTIONS=M sets the number of actions of every sequence.

#include "FieldEnvironment.h"
#include "FigureLabel.h"
#include "LocaleSeparators.h"
#include "ModelScales.h"
#include "MonkeyApplication.h"
#include "NumericText.h"
#include "PopupCalculator.h"
#include "SpeedFigure.h"
#include "TRxCalcEdit.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ruvello;

namespace ruvello {

// Names a row's separators in the test's output.
void PrintTo(const Separators& separators, std::ostream* out)
{
    *out << "decimal '" << static_cast<char>(separators.decimal.unicode()) << "', thousands '"
         << static_cast<char>(separators.thousands.unicode()) << "'";
}

} // namespace ruvello

namespace {

const QString kOverflowMessage = QStringLiteral("Überlauf bei Gleitkomma-Operation");

QString ConvertMessage(const QString& text)
{
    return u'\'' + text + QStringLiteral("' ist kein gültiger Gleitkommawert");
}

std::string Printable(const QString& text)
{
    // Long pastes and control characters would drown the report.
    std::string out;
    const qsizetype shown = std::min<qsizetype>(text.size(), 60);
    for (qsizetype i = 0; i < shown; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    if (text.size() > shown)
        out += "...(" + std::to_string(text.size()) + " chars)";
    return '"' + out + '"';
}

std::string Printable(long double value)
{
    std::ostringstream out;
    out.precision(21);
    out << value;
    return out.str();
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool NamesNonNumber(const QString& text)
{
    return text.contains(QStringLiteral("inf"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("nan"), Qt::CaseInsensitive);
}

// What is left of a number after deleting any of its characters, once
// normalised: [sign] digits [decimal] digits [E] [sign] digits.
bool ReachableByDeleting(const QString& normalised, Separators separators)
{
    qsizetype i = 0;
    const qsizetype n = normalised.size();
    auto skipDigits = [&] {
        while (i < n && IsDigit(normalised[i]))
            ++i;
    };
    if (i < n && (normalised[i] == u'+' || normalised[i] == u'-'))
        ++i;
    skipDigits();
    if (i < n && normalised[i] == separators.decimal)
        ++i;
    skipDigits();
    if (i < n && (normalised[i] == u'E' || normalised[i] == u'e'))
        ++i;
    if (i < n && (normalised[i] == u'+' || normalised[i] == u'-'))
        ++i;
    skipDigits();
    return i == n;
}

// What typing may leave, once normalised: "" or "-", or [sign] digits
// [decimal digits] [E [sign] digits] with a mantissa digit and at most two
// decimals.
bool TypeableShape(const QString& normalised, Separators separators)
{
    if (normalised.isEmpty() || normalised == u"-")
        return true;
    qsizetype i = 0;
    const qsizetype n = normalised.size();
    if (normalised[i] == u'+' || normalised[i] == u'-')
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && IsDigit(normalised[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && normalised[i] == separators.decimal) {
        ++i;
        qsizetype decimals = 0;
        while (i < n && IsDigit(normalised[i])) {
            ++i;
            ++decimals;
        }
        if (decimals > 2)
            return false;
        mantissaDigits += decimals;
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (normalised[i] == u'E' || normalised[i] == u'e')) {
        ++i;
        if (i < n && (normalised[i] == u'+' || normalised[i] == u'-'))
            ++i;
        while (i < n && IsDigit(normalised[i]))
            ++i;
    }
    return i == n;
}

// The calculator's display: a number as typed or shown, or "Error".
bool CalculatorDisplayShape(const QString& text, Separators separators)
{
    if (text == u"Error")
        return true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype digitsBegin = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    if (i == digitsBegin)
        return i == n; // "" or "-" only while typing
    if (i < n && text[i] == separators.decimal) {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    if (i < n && text[i] == u'E') {
        ++i;
        if (i < n && text[i] == u'-')
            ++i;
        const qsizetype exponentBegin = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == exponentBegin)
            return false;
    }
    return i == n;
}

// text with one contiguous block taken out of before (or equal to it).
bool IsDeletionOf(const QString& text, const QString& before)
{
    if (text.size() > before.size())
        return false;
    qsizetype prefix = 0;
    while (prefix < text.size() && text[prefix] == before[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < text.size() - prefix &&
           text[text.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    return prefix + suffix == text.size();
}

// ---------------------------------------------------------------------------
// Texts to type and paste.

const std::vector<QString>& HostileTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        const auto S = [](const char16_t* text) { return QString::fromUtf16(text); };
        t.push_back(QString(1 << 20, u'7'));            // a megabyte of digits
        t.push_back(QString(1 << 20, u'0') + u'1');     // zeros that read as 1
        t.push_back(S(u"0.") + QString(1 << 20, u'3')); // a megabyte of decimals
        t.push_back(S(u"1e99999"));                     // beyond the extended range
        t.push_back(S(u"-1e99999"));
        t.push_back(S(u"1e4932")); // just inside
        t.push_back(S(u"1.18e4932"));
        t.push_back(S(u"1e-99999"));
        t.push_back(S(u"e5"));
        t.push_back(S(u"-"));
        t.push_back(S(u"+"));
        t.push_back(S(u""));
        t.push_back(S(u"."));
        t.push_back(S(u"1e"));
        t.push_back(QString(QChar(0)) + S(u"12")); // NUL
        t.push_back(S(u"12") + QString(QChar(0)));
        t.push_back(QStringLiteral("\x01\x02\x1b\x7f")); // control characters
        t.push_back(S(u"\t42\n"));
        t.push_back(S(u"4\n2"));
        t.push_back(S(u"\u200f123"));                       // right-to-left mark
        t.push_back(S(u"\u202e321\u202c"));                 // right-to-left override
        t.push_back(S(u"1\u0301"));                         // combining acute accent
        t.push_back(S(u"\u0665\u0666"));                    // Arabic-Indic digits
        t.push_back(QString::fromUtf8("\xf0\x9f\x98\x80")); // an emoji
        t.push_back(QString::fromUtf8("1\xf0\x9f\x9a\x82"
                                      "2")); // a locomotive between digits
        t.push_back(QString(QChar(0xd800))); // a lone surrogate
        t.push_back(S(u"\u00a012\u00a0"));   // no-break spaces
        t.push_back(S(u"1,234,567.891"));
        t.push_back(S(u"1.234.567,891"));
        t.push_back(S(u"  -0.125  "));
        t.push_back(S(u"inf"));
        t.push_back(S(u"NaN"));
        t.push_back(S(u"0x1p3"));
        t.push_back(S(u"123456789012345678901234567890"));
        t.push_back(S(u"9.99999999999999999999e4931"));
        return t;
    }();
    return texts;
}

// Characters a hand might type, the calculator's keys among them.
const QString kTypedCharacters = QStringLiteral("0123456789.,-+eE QR_%*/=Cc");

// ---------------------------------------------------------------------------

struct FieldState
{
    TRxCalcEdit* field = nullptr;
    std::string name;
    long double held = 0;         // the field's value as the program left it
    QString reference;            // the text as the last check saw it
    bool touched = false;         // a hook has checked a change of it in this action
    bool calculatorOpen = false;  // as the harness saw it
    QString textBeforeCalculator; // what a cancel goes back to
    std::set<QString> history;    // texts undo and redo may bring back
};

enum class Kind
{
    Type,   // a printable character
    Delete, // Backspace, Delete, cuts
    Paste,  // Ctrl+V, Shift+Insert
    Undo,   // Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z
    Escape,
    Calculator, // anything while or about the calculator
    Spoil,      // a number typed and its first character deleted: a text that does not parse
    Other,      // moves, focus, pages: no text of their own
};

struct Action
{
    Kind kind = Kind::Other;
    std::string description;
};

class Monkey : public ::testing::TestWithParam<std::tuple<unsigned, Separators>>
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Run(unsigned start, int actions);

private:
    void Wire();
    void Fail(const std::string& message);
    void Hook(QObject* receiver, QEvent* event, bool delivered);

    FieldState* StateOf(QObject* object);

    // Hooks into the conversions.
    void BeforeForward();
    void AfterOrigText();
    void BeforeSpeed();
    void AfterOrigedText();
    void BeforeKeyDown(std::size_t scale, int key);

    // One random action, then every check of its end.
    void Act(std::mt19937& random, Action& action);
    // Leaves a text that does not parse in the focused field.
    bool Spoil(std::mt19937& random, Action& action);
    // One of the ways out of a field whose text does not parse, or of staying.
    void ActWhileBad(std::mt19937& random, Action& action, TRxCalcEdit* bad);
    void CheckEnd(const Action& action);

    QString RandomPaste(std::mt19937& random);
    // The text typing m_typed into before would leave, if taken.
    QString TypedResult(const QString& before) const;
    TRxCalcEdit* FocusedField() const;
    // The window's focus field, when its text (under an open calculator) does
    // not parse; worked out once before each action, which no step of it changes.
    TRxCalcEdit* FindBadField();
    TRxCalcEdit* BadField() const { return m_bad; }
    QString EditTextOf(const FieldState& state) const;
    // A step that tries to take the focus from the bad field, if there is one:
    // it is refused with one message box.
    void Attempt(const std::string& route);
    QWindow* Window() const;
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void TypeCharacter(const QString& text);
    // taker: the widget the click gives the focus to, if any.
    void Click(QWidget* widget, QPoint position, QWidget* taker = nullptr,
               const std::string& route = {});

    Separators m_separators;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TAboutBox> m_about;
    std::array<FieldState, 9> m_states; // orig, the seven scale fields, origed
    FieldState& m_orig = m_states[0];
    FieldState& m_origed = m_states[8];
    std::vector<QString> m_errors;
    int m_beeps = 0;
    QTimer m_modalWatchdog;
    bool m_aboutExpected = false;

    // What the run reached, for its closing line.
    struct Reached
    {
        int forward = 0, speed = 0, back = 0, overflows = 0, unparsable = 0, calculators = 0,
            pastes = 0, megabytes = 0, about = 0;
        std::array<int, 9> focused{};
        int spoiled = 0;
        std::map<std::string, int> withBadText; // route taken from a field that does not parse
    } m_reached;
    QString m_spoiledText;   // Kind::Spoil: what the field must show
    QString m_optionalError; // an error the platform may or may not bring about

    // Per action.
    std::vector<std::string> m_failures;
    std::vector<QString> m_expectedErrors;
    std::size_t m_errorsAtStart = 0;
    int m_beepsAtStart = 0;
    std::array<QString, 9> m_textAtStart;
    std::array<bool, 9> m_calculatorAtStart{};
    std::array<long double, 9> m_heldAtStart{};
    FieldState* m_target = nullptr;
    TRxCalcEdit* m_bad = nullptr;
    QString m_selectedAtStart;
    qsizetype m_selectionStart = -1;
    qsizetype m_cursorAtStart = 0;
    QString m_typed;  // Kind::Type: the characters sent
    QString m_pasted; // Kind::Paste: the clipboard
    bool m_beepExpected = false;

    // Inside a change.
    bool m_forwardPending = false;
    std::array<QString, 7> m_scaleTextBefore;
    bool m_speedPending = false;
    std::array<QString, 7> m_figuresBefore;
    std::array<QString, 7> m_figures; // what the figures must show
    std::size_t m_errorsBeforeSpeed = 0;
    int m_focusOutDepth = 0;
    FieldState* m_leaving = nullptr;
    std::optional<long double> m_leavingParsed;
    QString m_leavingText;
};

FieldState* Monkey::StateOf(QObject* object)
{
    for (FieldState& state : m_states) {
        if (state.field == object)
            return &state;
    }
    return nullptr;
}

void Monkey::SetUp()
{
    m_separators = std::get<1>(GetParam());
    FieldEnvironment& environment = *FieldEnvironment::Installed();
    environment.SetSeparators(m_separators);
    environment.SetErrorSink([this](const std::exception& error) {
        m_errors.push_back(QString::fromUtf8(error.what()));
    });
    environment.SetBeep([this] { ++m_beeps; });

    m_form = std::make_unique<TForm1>();
    m_about = std::make_unique<TAboutBox>();
    Form1 = m_form.get();
    AboutBox = m_about.get();

    const std::array<TRxCalcEdit*, 9> fields{m_form->orig,  m_form->zedi,  m_form->nedi,
                                             m_form->ttedi, m_form->hoedi, m_form->oedi,
                                             m_form->iedi,  m_form->gedi,  m_form->origed};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        m_states[i].field = fields[i];
        m_states[i].name = fields[i]->objectName().toStdString();
        m_states[i].history.insert(QString());
    }
    m_figures.fill(QStringLiteral("0.0"));
    Wire();

    // Answers the About box and flags any other modal window, which would hang the run.
    m_modalWatchdog.setInterval(1);
    QObject::connect(&m_modalWatchdog, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (modal != m_about.get() || !m_aboutExpected)
            Fail("unexpected modal window " + modal->objectName().toStdString() + " (" +
                 modal->metaObject()->className() + ")");
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    m_modalWatchdog.start();

    MonkeyApplication::SetHook([this](QObject* receiver, QEvent* event, bool delivered) {
        Hook(receiver, event, delivered);
    });

    m_form->show();
    m_form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
}

void Monkey::TearDown()
{
    MonkeyApplication::SetHook({});
    m_modalWatchdog.stop();
    QGuiApplication::clipboard()->clear();
    Form1 = nullptr;
    AboutBox = nullptr;
    m_about.reset();
    m_form.reset();
    FieldEnvironment::Installed()->SetBeep({});
    FieldEnvironment::Installed()->SetErrorSink({});
}

// The harness looks at a change before and after the window's own handler,
// so it takes the handlers off and puts them back behind its own first look.
void Monkey::Wire()
{
    TForm1* form = m_form.get();
    ASSERT_TRUE(
        QObject::disconnect(form->orig, &TRxCalcEdit::Change, form, &TForm1::RxCalcEdit1Enter));
    QObject::connect(form->orig, &TRxCalcEdit::Change, form, [this] { BeforeForward(); });
    QObject::connect(form->orig, &TRxCalcEdit::Change, form, &TForm1::RxCalcEdit1Enter);

    ASSERT_TRUE(
        QObject::disconnect(form->origed, &TRxCalcEdit::Change, form, &TForm1::origedChange));
    QObject::connect(form->origed, &TRxCalcEdit::Change, form, [this] { BeforeSpeed(); });
    QObject::connect(form->origed, &TRxCalcEdit::Change, form, &TForm1::origedChange);

    using Handler = void (TForm1::*)(int, Qt::KeyboardModifiers);
    const std::array<Handler, 7> handlers{
        &TForm1::zediKeyDown, &TForm1::nediKeyDown, &TForm1::ttediKeyDown, &TForm1::hoediKeyDown,
        &TForm1::oediKeyDown, &TForm1::iediKeyDown, &TForm1::gediKeyDown};
    for (std::size_t scale = 0; scale < handlers.size(); ++scale) {
        TRxCalcEdit* field = m_states[scale + 1].field;
        ASSERT_TRUE(QObject::disconnect(field, &TRxCalcEdit::KeyDown, form, handlers[scale]));
        QObject::connect(
            field, &TRxCalcEdit::KeyDown, form,
            [this, scale](int key, Qt::KeyboardModifiers) { BeforeKeyDown(scale, key); });
        QObject::connect(field, &TRxCalcEdit::KeyDown, form, handlers[scale]);
    }

    // textChanged reaches the field's own slot first, which raises Change():
    // these run once the window's handlers have finished, even when one threw.
    for (FieldState& state : m_states) {
        QObject::connect(state.field, &QLineEdit::textChanged, form, [this, &state] {
            if (&state == &m_orig)
                AfterOrigText();
            else if (&state == &m_origed)
                AfterOrigedText();
        });
    }
}

void Monkey::Fail(const std::string& message)
{
    m_failures.push_back(message);
}

void Monkey::BeforeForward()
{
    if (m_orig.field->IsCalculatorOpen())
        Fail("orig raised its change event while its calculator was open");
    if (m_forwardPending)
        Fail("the forward conversion re-entered itself");
    m_forwardPending = true;
    for (std::size_t k = 0; k < 7; ++k)
        m_scaleTextBefore[k] = m_states[k + 1].field->text();
}

void Monkey::AfterOrigText()
{
    if (!m_forwardPending)
        return;
    m_forwardPending = false;
    ++m_reached.forward;
    const QString origText = m_orig.field->text();
    const long double prototype = NumericText::Parse(origText, m_separators).value_or(0.0L);
    m_orig.held = prototype;
    for (std::size_t k = 0; k < 7; ++k) {
        FieldState& state = m_states[k + 1];
        const QString text = state.field->text();
        long double model = 0;
        try {
            model = ModelSizeFromPrototype(ModelScales[k], prototype);
        } catch (const std::exception& error) {
            Fail("forward conversion of " + Printable(origText) + " threw " + error.what());
            return;
        }
        state.touched = true;
        if (model == state.held || state.calculatorOpen) {
            // Equal values leave the text alone, typing included; an open
            // calculator keeps its display and takes the text for a cancel.
            if (model != state.held) {
                state.held = model;
                state.textBeforeCalculator = NumericText::EditText(model, m_separators);
            }
            if (text != m_scaleTextBefore[k])
                Fail("after orig became " + Printable(origText) + ", " + state.name +
                     " changed from " + Printable(m_scaleTextBefore[k]) + " to " + Printable(text) +
                     " although its value stayed " + Printable(model));
            continue;
        }
        state.held = model;
        const QString expected = NumericText::EditText(model, m_separators);
        if (text != expected)
            Fail("after orig became " + Printable(origText) + ", " + state.name + " shows " +
                 Printable(text) + " instead of " + Printable(expected));
        state.reference = text;
        state.history.insert(text);
    }
}

void Monkey::BeforeSpeed()
{
    if (m_origed.field->IsCalculatorOpen())
        Fail("origed raised its change event while its calculator was open");
    m_speedPending = true;
    m_errorsBeforeSpeed = m_errors.size();
    const std::array<FigureLabel*, 7> figures{m_form->Zed, m_form->Ned, m_form->TTed, m_form->HOed,
                                              m_form->Oed, m_form->Ied, m_form->Ged};
    for (std::size_t k = 0; k < 7; ++k)
        m_figuresBefore[k] = figures[k]->text();
}

void Monkey::AfterOrigedText()
{
    if (!m_speedPending)
        return;
    m_speedPending = false;
    ++m_reached.speed;
    const QString text = m_origed.field->text();
    const long double speed = NumericText::Parse(text, m_separators).value_or(0.0L);
    m_origed.held = speed;
    for (std::size_t k = 0; k < 7; ++k) {
        try {
            m_figures[k] = QString::fromStdString(
                FormatSpeedFigure(ModelSpeedFromPrototype(ModelScales[k], speed)));
        } catch (const FloatOverflowError&) {
            // The figures from here on keep their old text.
            for (std::size_t rest = k; rest < 7; ++rest)
                m_figures[rest] = m_figuresBefore[rest];
            m_expectedErrors.push_back(kOverflowMessage);
            break;
        } catch (const std::exception& error) {
            Fail("speed of " + Printable(text) + " threw " + error.what());
            break;
        }
    }
}

void Monkey::BeforeKeyDown(std::size_t scale, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    FieldState& state = m_states[scale + 1];
    const QString text = state.calculatorOpen ? state.textBeforeCalculator : state.field->text();
    const long double model = NumericText::Parse(text, m_separators).value_or(0.0L);
    state.held = model;
    long double prototype = 0;
    try {
        prototype = PrototypeSizeFromModel(ModelScales[scale], model);
    } catch (const FloatOverflowError&) {
        m_expectedErrors.push_back(kOverflowMessage);
        return;
    }
    ++m_reached.back;
    if (prototype == m_orig.held)
        return;
    m_orig.held = prototype;
    // The assignment's text; if it differs, the forward conversion follows inside.
    m_orig.reference = NumericText::EditText(prototype, m_separators);
    m_orig.history.insert(m_orig.reference);
    m_orig.touched = true;
}

void Monkey::Hook(QObject* receiver, QEvent* event, bool delivered)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::Show &&
        type != QEvent::Hide)
        return;
    if ((type == QEvent::Show || type == QEvent::Hide) && !delivered) {
        // The calculator opens with the field's text as the text to go back to.
        if (auto* popup = qobject_cast<PopupCalculator*>(receiver)) {
            FieldState* state = StateOf(popup->parent());
            if (state != nullptr && type == QEvent::Show) {
                state->calculatorOpen = true;
                ++m_reached.calculators;
                state->textBeforeCalculator = state->field->text();
            }
        }
        return;
    }
    if (type == QEvent::Hide) {
        if (auto* popup = qobject_cast<PopupCalculator*>(receiver)) {
            if (FieldState* state = StateOf(popup->parent()))
                state->calculatorOpen = false;
        }
        return;
    }
    if (type == QEvent::Show)
        return;
    FieldState* state = StateOf(receiver);
    if (state == nullptr)
        return;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool staying = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    if (type == QEvent::FocusOut) {
        if (!delivered) {
            ++m_focusOutDepth;
            m_leaving = nullptr;
            if (staying)
                return;
            m_leaving = state;
            m_leavingText =
                state->calculatorOpen ? state->textBeforeCalculator : state->field->text();
            m_leavingParsed = NumericText::Parse(m_leavingText, m_separators);
            return;
        }
        --m_focusOutDepth;
        if (m_leaving != state)
            return;
        m_leaving = nullptr;
        const QString text = state->field->text();
        state->touched = true;
        if (m_leavingParsed) {
            state->held = *m_leavingParsed;
            const QString expected = NumericText::EditText(state->held, m_separators);
            if (text != expected)
                Fail("leaving " + state->name + " with " + Printable(m_leavingText) + " left " +
                     Printable(text) + " instead of " + Printable(expected));
        } else if (text != m_leavingText) {
            Fail("leaving " + state->name + " with the unparsable " + Printable(m_leavingText) +
                 " changed it to " + Printable(text));
        }
        state->reference = text;
        state->history.insert(text);
        return;
    }
    // FocusIn: only a real entry rebuilds the text from the held value.
    if (!delivered || staying || m_focusOutDepth > 0 || state->calculatorOpen)
        return;
    const QString text = state->field->text();
    const QString expected = NumericText::EditText(state->held, m_separators);
    state->touched = true;
    // A text that does not parse is never rebuilt: it is the field taking the focus back.
    if (text != expected && NumericText::Parse(text, m_separators))
        Fail("entering " + state->name + " shows " + Printable(text) + " instead of " +
             Printable(expected) + " (held " + Printable(state->held) + ")");
    state->reference = text;
    state->history.insert(text);
}

// ---------------------------------------------------------------------------

QWindow* Monkey::Window() const
{
    return m_form->windowHandle();
}

TRxCalcEdit* Monkey::FocusedField() const
{
    return qobject_cast<TRxCalcEdit*>(QApplication::focusWidget());
}

TRxCalcEdit* Monkey::FindBadField()
{
    FieldState* state = StateOf(m_form->focusWidget());
    if (state == nullptr || NumericText::Parse(EditTextOf(*state), m_separators))
        return nullptr;
    return state->field;
}

QString Monkey::EditTextOf(const FieldState& state) const
{
    return state.calculatorOpen ? state.textBeforeCalculator : state.field->text();
}

void Monkey::Attempt(const std::string& route)
{
    TRxCalcEdit* bad = BadField();
    if (bad == nullptr)
        return;
    ++m_reached.withBadText[route + (bad->IsCalculatorOpen() ? " (calculator open)" : "")];
    m_expectedErrors.push_back(
        ConvertMessage(NumericText::Normalise(EditTextOf(*StateOf(bad)), m_separators)));
}

void Monkey::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(modifiers & Qt::AltModifier)) {
        std::string route = modifiers & Qt::ControlModifier ? "Ctrl+" : "";
        route += modifiers & Qt::ShiftModifier ? "Shift+Tab" : "Tab";
        Attempt(route);
    }
    QTest::keyClick(Window(), key, modifiers);
}

void Monkey::TypeCharacter(const QString& text)
{
    Qt::Key code = Qt::Key_unknown;
    if (text.size() == 1) {
        const QChar c = text.front().toUpper();
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            code = static_cast<Qt::Key>(c.unicode());
    }
    const Qt::KeyboardModifiers modifiers =
        text.size() == 1 && text.front().isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::Click, Window(), code, text, modifiers);
}

void Monkey::Click(QWidget* widget, QPoint position, QWidget* taker, const std::string& route)
{
    QWidget* popup = QApplication::activePopupWidget();
    if (taker != nullptr && taker != BadField()) {
        if (popup == nullptr || popup->isAncestorOf(widget)) {
            Attempt(route);
        } else if (TRxCalcEdit* bad = BadField()) {
            // The press closes the calculator; whether it then reaches the
            // control under it is the platform's choice (X11 passes it on).
            ++m_reached.withBadText[route + " (closing its calculator)"];
            m_optionalError =
                ConvertMessage(NumericText::Normalise(EditTextOf(*StateOf(bad)), m_separators));
        }
    }
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(widget->window(), position));
}

QString Monkey::RandomPaste(std::mt19937& random)
{
    std::uniform_int_distribution<int> pick(0, 99);
    const int choice = pick(random);
    const auto& hostile = HostileTexts();
    if (choice < 2)
        return hostile[static_cast<std::size_t>(pick(random) % 3)]; // a megabyte
    if (choice < 35)
        return hostile[3 + static_cast<std::size_t>(pick(random)) % (hostile.size() - 3)];
    if (choice < 75) {
        // A number, sometimes with grouping, blanks, an exponent.
        QString text;
        if (pick(random) < 30)
            text += u'-';
        text += QString::number(std::uniform_int_distribution<long long>(0, 9999999)(random));
        if (pick(random) < 50)
            text += m_separators.decimal +
                    QString::number(std::uniform_int_distribution<int>(0, 99999)(random));
        if (pick(random) < 20)
            text += QStringLiteral("e") +
                    QString::number(std::uniform_int_distribution<int>(-5000, 5000)(random));
        if (pick(random) < 10)
            text.insert(1, m_separators.thousands);
        if (pick(random) < 10)
            text = u' ' + text + u' ';
        return text;
    }
    // Random characters from a hostile alphabet.
    static const QString alphabet = QStringLiteral("0123456789.,-+eE xQ\t\n") + QChar(0) +
                                    QChar(0x200f) + QChar(0x0301) + QChar(0xd83d) + QChar(0xde00) +
                                    QChar(0x00a0);
    QString text;
    const int length = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < length; ++i)
        text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
    return text;
}

void Monkey::Act(std::mt19937& random, Action& action)
{
    std::uniform_int_distribution<int> percent(0, 99);
    TRxCalcEdit* focused = FocusedField();
    // A bias towards texts that do not parse and the ways out of them.
    if (TRxCalcEdit* bad = BadField(); bad != nullptr && percent(random) < 45) {
        ActWhileBad(random, action, bad);
        return;
    }
    if (percent(random) < 4 && Spoil(random, action))
        return;
    const int roll = percent(random);
    auto describe = [&](const std::string& what) {
        action.description = what + (focused ? " in " + focused->objectName().toStdString() : "");
    };

    if (roll < 38) {
        // Typing: digits most of all.
        QString typed;
        const int which = percent(random);
        if (which < 55)
            typed = QChar(u'0' + percent(random) % 10);
        else if (which < 90)
            typed = kTypedCharacters[percent(random) % kTypedCharacters.size()];
        else if (which < 96)
            typed = QChar(u'a' + percent(random) % 26);
        else
            typed = HostileTexts()[14 + static_cast<std::size_t>(percent(random)) % 12].left(2);
        action.kind = Kind::Type;
        m_typed = typed;
        describe("type " + Printable(typed));
        TypeCharacter(typed);
        return;
    }
    if (roll < 60) {
        struct KeyChoice
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            Kind kind;
            const char* name;
        };
        static const std::array<KeyChoice, 27> keys{{
            {Qt::Key_Return, Qt::NoModifier, Kind::Other, "Enter"},
            {Qt::Key_Return, Qt::NoModifier, Kind::Other, "Enter"},
            {Qt::Key_Enter, Qt::KeypadModifier, Kind::Other, "keypad Enter"},
            {Qt::Key_Return, Qt::ShiftModifier, Kind::Other, "Shift+Enter"},
            {Qt::Key_Escape, Qt::NoModifier, Kind::Escape, "Escape"},
            {Qt::Key_Backspace, Qt::NoModifier, Kind::Delete, "Backspace"},
            {Qt::Key_Backspace, Qt::NoModifier, Kind::Delete, "Backspace"},
            {Qt::Key_Delete, Qt::NoModifier, Kind::Delete, "Delete"},
            {Qt::Key_Backspace, Qt::ControlModifier, Kind::Delete, "Ctrl+Backspace"},
            {Qt::Key_Home, Qt::NoModifier, Kind::Other, "Home"},
            {Qt::Key_End, Qt::NoModifier, Kind::Other, "End"},
            {Qt::Key_Left, Qt::NoModifier, Kind::Other, "Left"},
            {Qt::Key_Right, Qt::NoModifier, Kind::Other, "Right"},
            {Qt::Key_Left, Qt::ShiftModifier, Kind::Other, "Shift+Left"},
            {Qt::Key_Right, Qt::ShiftModifier, Kind::Other, "Shift+Right"},
            {Qt::Key_Home, Qt::ShiftModifier, Kind::Other, "Shift+Home"},
            {Qt::Key_A, Qt::ControlModifier, Kind::Other, "Ctrl+A"},
            {Qt::Key_Tab, Qt::NoModifier, Kind::Other, "Tab"},
            {Qt::Key_Backtab, Qt::ShiftModifier, Kind::Other, "Shift+Tab"},
            {Qt::Key_Tab, Qt::ControlModifier, Kind::Other, "Ctrl+Tab"},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, Kind::Other,
             "Ctrl+Shift+Tab"},
            {Qt::Key_Down, Qt::AltModifier, Kind::Calculator, "Alt+Down"},
            {Qt::Key_Down, Qt::AltModifier, Kind::Calculator, "Alt+Down"},
            {Qt::Key_Z, Qt::ControlModifier, Kind::Undo, "Ctrl+Z"},
            {Qt::Key_Y, Qt::ControlModifier, Kind::Undo, "Ctrl+Y"},
            {Qt::Key_X, Qt::ControlModifier, Kind::Delete, "Ctrl+X"},
            {Qt::Key_Delete, Qt::ShiftModifier, Kind::Delete, "Shift+Delete"},
        }};
        const KeyChoice& choice = keys[static_cast<std::size_t>(percent(random)) % keys.size()];
        action.kind = choice.kind;
        describe(choice.name);
        Key(choice.key, choice.modifiers);
        return;
    }
    if (roll < 70) {
        m_pasted = RandomPaste(random);
        QGuiApplication::clipboard()->setText(m_pasted);
        ++m_reached.pastes;
        if (m_pasted.size() > 32767)
            ++m_reached.megabytes;
        const bool shiftInsert = percent(random) < 30;
        action.kind = Kind::Paste;
        describe(std::string(shiftInsert ? "Shift+Insert" : "Ctrl+V") + " of " +
                 Printable(m_pasted));
        if (shiftInsert)
            Key(Qt::Key_Insert, Qt::ShiftModifier);
        else
            Key(Qt::Key_V, Qt::ControlModifier);
        return;
    }
    if (roll < 76 && focused != nullptr && !focused->IsCalculatorOpen()) {
        // A selection as a mouse drag would make it, sometimes cut at once.
        const qsizetype length = focused->text().size();
        const qsizetype from = std::uniform_int_distribution<qsizetype>(0, length)(random);
        const qsizetype count = std::uniform_int_distribution<qsizetype>(0, length - from)(random);
        focused->setSelection(static_cast<int>(from), static_cast<int>(count));
        const bool cut = percent(random) < 50;
        action.kind = cut ? Kind::Delete : Kind::Other;
        describe("select " + std::to_string(from) + "+" + std::to_string(count) +
                 (cut ? " and Ctrl+X" : ""));
        if (cut) {
            m_selectedAtStart = focused->selectedText();
            m_selectionStart = focused->selectionStart();
            Key(Qt::Key_X, Qt::ControlModifier);
        }
        return;
    }
    if (roll < 84) {
        // The calculator: its buttons when open, the field's button otherwise.
        action.kind = Kind::Calculator;
        if (auto* popup = qobject_cast<PopupCalculator*>(QApplication::activePopupWidget())) {
            const QList<QToolButton*> buttons = popup->findChildren<QToolButton*>();
            QToolButton* button =
                buttons[std::uniform_int_distribution<qsizetype>(0, buttons.size() - 1)(random)];
            describe("calculator button " + Printable(button->text()));
            Click(button, button->rect().center());
            return;
        }
        TRxCalcEdit* field = m_form->PageControl1->currentIndex() == 1
                                 ? m_form->origed
                                 : m_states[static_cast<std::size_t>(percent(random)) % 8].field;
        focused = field;
        describe("click on the calculator button");
        Click(field, QPoint(field->width() - 8, field->height() / 2), field,
              "click on another field's calculator button");
        return;
    }
    if (roll < 96) {
        // Focus: a click or a programmatic focus on any field, orig twice as
        // often; a field of the other page is reached through its tab first.
        const std::size_t pick = static_cast<std::size_t>(percent(random)) % 10;
        TRxCalcEdit* field = m_states[pick == 9 ? 0 : pick].field;
        const int page = field == m_form->origed ? 1 : 0;
        const bool click = percent(random) < 60;
        action.kind = Kind::Other;
        action.description =
            std::string(click ? "click on " : "setFocus on ") + field->objectName().toStdString();
        if (m_form->PageControl1->currentIndex() != page) {
            action.description = "click on tab " + std::to_string(page) + ", " + action.description;
            QTabBar* bar = m_form->PageControl1->tabBar();
            Click(bar, bar->tabRect(page).center(), bar, "click on the other page's tab");
            if (m_form->PageControl1->currentIndex() != page)
                return; // refused: the field stays out of reach
        }
        if (click || QApplication::activePopupWidget() != nullptr) {
            Click(field, QPoint(10, field->height() / 2), field, "click into another field");
        } else {
            if (field != BadField())
                Attempt("focus moved from code");
            field->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    if (roll < 99) {
        const int page = percent(random) % 2;
        action.kind = Kind::Other;
        action.description = "click on tab " + std::to_string(page);
        QTabBar* bar = m_form->PageControl1->tabBar();
        Click(bar, bar->tabRect(page).center(), bar,
              page == m_form->PageControl1->currentIndex() ? "click on the current page's tab"
                                                           : "click on the other page's tab");
        return;
    }
    action.kind = Kind::Other;
    if (m_form->PageControl1->currentIndex() == 1 && QApplication::activePopupWidget() == nullptr) {
        action.description = "click on Info";
        m_aboutExpected = true;
        ++m_reached.about;
        Click(m_form->SpeedButton1, m_form->SpeedButton1->rect().center());
        m_aboutExpected = false;
        // Back from the modal box as a user would be.
        m_form->activateWindow();
        if (!QTest::qWaitForWindowActive(m_form.get()))
            Fail("the main window did not come back after the About box");
        return;
    }
    action.description = "wait";
    QTest::qWait(1);
}

bool Monkey::Spoil(std::mt19937& random, Action& action)
{
    TRxCalcEdit* field = FocusedField();
    if (field == nullptr || field->IsCalculatorOpen())
        return false;
    std::uniform_int_distribution<int> digit(1, 9);
    const QString number = QString::number(digit(random)) + (digit(random) < 5 ? u'e' : u'E') +
                           QString::number(digit(random) * 3);
    m_spoiledText = number.mid(1);
    const bool cut = digit(random) < 4;
    action.kind = Kind::Spoil;
    action.description = "spoil " + field->objectName().toStdString() + " as " +
                         Printable(m_spoiledText) + (cut ? " by a cut" : " by Delete");
    ++m_reached.spoiled;
    // Undo may bring back any of the texts on the way.
    for (qsizetype length = 1; length <= number.size(); ++length)
        StateOf(field)->history.insert(number.left(length));
    Key(Qt::Key_A, Qt::ControlModifier);
    for (QChar c : number)
        TypeCharacter(c);
    if (cut) {
        field->setSelection(0, 1);
        Key(Qt::Key_X, Qt::ControlModifier);
    } else {
        Key(Qt::Key_Home);
        Key(Qt::Key_Delete);
    }
    return true;
}

void Monkey::ActWhileBad(std::mt19937& random, Action& action, TRxCalcEdit* bad)
{
    std::uniform_int_distribution<int> pick(0, 11);
    QTabWidget* pages = m_form->PageControl1;
    QTabBar* bar = pages->tabBar();
    const int page = pages->currentIndex();
    // Another field on the bad field's page, if the page has one.
    TRxCalcEdit* other = nullptr;
    if (bad != m_form->origed) {
        std::uniform_int_distribution<std::size_t> field(0, 7);
        do
            other = m_states[field(random)].field;
        while (other == bad);
    }
    const QPoint button(bad->width() - 8, bad->height() / 2);
    action.kind = Kind::Other;
    switch (pick(random)) {
    case 0:
        action.description = "Tab";
        return Key(Qt::Key_Tab);
    case 1:
        action.description = "Shift+Tab";
        return Key(Qt::Key_Backtab, Qt::ShiftModifier);
    case 2:
        action.description = "Ctrl+Tab";
        return Key(Qt::Key_Tab, Qt::ControlModifier);
    case 3:
        action.description = "Ctrl+Shift+Tab";
        return Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    case 4:
        action.description = "click on the other page's tab";
        return Click(bar, bar->tabRect(1 - page).center(), bar, action.description);
    case 5:
        action.description = "click on the current page's tab";
        return Click(bar, bar->tabRect(page).center(), bar, action.description);
    case 6:
        if (other == nullptr)
            break;
        action.description = "click into " + other->objectName().toStdString();
        return Click(other, QPoint(10, other->height() / 2), other, "click into another field");
    case 7:
        if (other == nullptr)
            break;
        action.description =
            "click on the calculator button of " + other->objectName().toStdString();
        return Click(other, QPoint(other->width() - 8, other->height() / 2), other,
                     "click on another field's calculator button");
    case 8:
        action.description = "page switched from code";
        Attempt(action.description);
        pages->setCurrentIndex(1 - page);
        return;
    case 9:
        action.description = "focus moved from code";
        if (other != nullptr) {
            Attempt(action.description);
            other->setFocus(Qt::OtherFocusReason);
        }
        return;
    default:
        break;
    }
    // Staying: the field's own calculator, by its button or by Alt+Down.
    action.kind = Kind::Calculator;
    ++m_reached.withBadText["(staying) its own calculator"];
    if (pick(random) < 6) {
        action.description = "click on its own calculator button";
        return Click(bad, button, bad);
    }
    action.description = "Alt+Down";
    Key(Qt::Key_Down, Qt::AltModifier);
}

QString Monkey::TypedResult(const QString& before) const
{
    QString mapped = m_typed;
    for (QChar& c : mapped) {
        if (c == u'.' || c == u',')
            c = m_separators.decimal;
    }
    QString resulting = before;
    if (m_selectionStart >= 0)
        resulting.replace(m_selectionStart, m_selectedAtStart.size(), mapped);
    else
        resulting.insert(m_cursorAtStart, mapped);
    return resulting;
}

void Monkey::CheckEnd(const Action& action)
{
    // Errors: each one explained by a hook, with one of the two messages.
    const std::vector<QString> recorded(m_errors.begin() + static_cast<long>(m_errorsAtStart),
                                        m_errors.end());
    for (const QString& error : recorded) {
        const bool known =
            error == kOverflowMessage ||
            (error.startsWith(u'\'') && error.endsWith(u"' ist kein gültiger Gleitkommawert"));
        if (!known)
            Fail("unexpected error message " + Printable(error));
        ++(error == kOverflowMessage ? m_reached.overflows : m_reached.unparsable);
    }
    std::vector<QString> withOptional = m_expectedErrors;
    withOptional.push_back(m_optionalError);
    if (recorded != m_expectedErrors && (m_optionalError.isEmpty() || recorded != withOptional)) {
        std::string text = "errors recorded:";
        for (const QString& error : recorded)
            text += " " + Printable(error);
        text += "; expected:";
        for (const QString& error : m_expectedErrors)
            text += " " + Printable(error);
        Fail(text);
    }

    // A text that does not parse never loses the focus: every way out is refused.
    for (const FieldState& state : m_states) {
        if (!NumericText::Parse(EditTextOf(state), m_separators) &&
            m_form->focusWidget() != state.field)
            Fail(state.name + " holds " + Printable(EditTextOf(state)) + " but the focus is on " +
                 (m_form->focusWidget() ? m_form->focusWidget()->objectName().toStdString()
                                        : std::string("nothing")));
    }

    const std::array<FigureLabel*, 7> figures{m_form->Zed, m_form->Ned, m_form->TTed, m_form->HOed,
                                              m_form->Oed, m_form->Ied, m_form->Ged};
    for (std::size_t k = 0; k < 7; ++k) {
        if (figures[k]->text() != m_figures[k])
            Fail("figure " + std::to_string(k) + " shows " + Printable(figures[k]->text()) +
                 " instead of " + Printable(m_figures[k]) + " for origed " +
                 Printable(m_origed.field->text()));
        if (NamesNonNumber(figures[k]->text()) || figures[k]->text().size() > 40)
            Fail("figure " + std::to_string(k) + " shows " + Printable(figures[k]->text()));
    }

    for (std::size_t i = 0; i < m_states.size(); ++i) {
        FieldState& state = m_states[i];
        const QString text = state.field->text();
        const bool calculatorNow = state.field->IsCalculatorOpen();
        if (calculatorNow != state.calculatorOpen)
            Fail(state.name + ": the calculator is " + (calculatorNow ? "open" : "closed") +
                 " but was seen " + (state.calculatorOpen ? "opening" : "closing"));
        if (NamesNonNumber(text))
            Fail(state.name + " shows " + Printable(text));

        if (calculatorNow) {
            if (!CalculatorDisplayShape(text, m_separators))
                Fail(state.name + "'s calculator shows " + Printable(text));
            state.reference = text;
            continue;
        }

        // Whatever the action, the text is a number or what deleting left of one.
        const QString normalised = NumericText::Normalise(text, m_separators);
        if (!ReachableByDeleting(normalised, m_separators))
            Fail(state.name + " shows " + Printable(text) + ", which no rule produces");
        const QString drawn = state.field->DrawnText();
        const long double shown = NumericText::Parse(text, m_separators).value_or(state.held);
        if (NamesNonNumber(drawn) || drawn != NumericText::DrawnText(shown, m_separators))
            Fail(state.name + " draws " + Printable(drawn) + " for the text " + Printable(text) +
                 " (held " + Printable(state.held) + ")");

        const bool isTarget = &state == m_target;
        if (m_calculatorAtStart[i]) {
            // Closed in this action: back to the text before, or the result.
            const bool back = text == state.textBeforeCalculator;
            const auto result = NumericText::Parse(text, m_separators);
            const bool leftSince = state.touched && text == state.reference;
            if (!back && !leftSince &&
                !(result && NumericText::CalculatorText(*result, m_separators) == text))
                Fail(state.name + "'s calculator closed on " + Printable(text));
            state.reference = text;
            state.history.insert(text);
            continue;
        }
        if (text == state.reference)
            continue;
        if (!isTarget || state.touched) {
            Fail(state.name + " changed from " + Printable(state.reference) + " to " +
                 Printable(text) + " on " + action.description);
            state.reference = text;
            continue;
        }

        const QString& before = m_textAtStart[i];
        switch (action.kind) {
        case Kind::Type: {
            const QString resulting = TypedResult(before);
            if (text != resulting)
                Fail("typing " + Printable(m_typed) + " into " + Printable(before) + " gave " +
                     Printable(text) + " instead of " + Printable(resulting));
            else if (!TypeableShape(NumericText::Normalise(text, m_separators), m_separators) ||
                     !NumericText::Parse(text, m_separators))
                Fail("typing " + Printable(m_typed) + " into " + Printable(before) +
                     " was accepted: " + Printable(text));
            break;
        }
        case Kind::Delete:
            if (!IsDeletionOf(text, before))
                Fail("deleting turned " + Printable(before) + " into " + Printable(text));
            break;
        case Kind::Paste: {
            QString resulting = before;
            qsizetype at = m_cursorAtStart;
            if (m_selectionStart >= 0) {
                resulting.remove(m_selectionStart, m_selectedAtStart.size());
                at = m_selectionStart;
            }
            const qsizetype room = state.field->maxLength() - resulting.size();
            resulting.insert(at, m_pasted.left(std::max<qsizetype>(room, 0)));
            if (text != resulting || !NumericText::Parse(text, m_separators))
                Fail("pasting " + Printable(m_pasted) + " into " + Printable(before) + " gave " +
                     Printable(text) + " (expected " + Printable(resulting) +
                     " if it parses, else the text before)");
            break;
        }
        case Kind::Undo:
            if (state.history.count(text) == 0)
                Fail("undo brought " + Printable(text) + ", never shown before");
            break;
        case Kind::Escape: {
            // The value held before Escape: the change it raises reads the new text.
            const QString expected = NumericText::EditText(m_heldAtStart[i], m_separators);
            if (text != expected)
                Fail("Escape in " + Printable(before) + " gave " + Printable(text) +
                     " instead of " + Printable(expected) + " (held " +
                     Printable(m_heldAtStart[i]) + ")");
            break;
        }
        case Kind::Spoil:
            if (text != m_spoiledText)
                Fail("spoiling " + state.name + " left " + Printable(text) + " instead of " +
                     Printable(m_spoiledText));
            break;
        case Kind::Calculator:
        case Kind::Other:
            Fail(state.name + " changed from " + Printable(before) + " to " + Printable(text) +
                 " on " + action.description);
            break;
        }
        state.reference = text;
        state.history.insert(text);
    }

    // Typing: refused only with a beep, and only what the rule refuses.
    if (action.kind == Kind::Type && m_target != nullptr && !m_target->field->IsCalculatorOpen()) {
        const std::size_t i = static_cast<std::size_t>(m_target - m_states.data());
        const bool changed = m_target->field->text() != m_textAtStart[i];
        const bool beeped = m_beeps != m_beepsAtStart;
        const bool printable = m_typed.front().isPrint() || m_typed.front().isHighSurrogate() ||
                               m_typed.front().category() == QChar::Other_Format;
        if (m_calculatorAtStart[i])
            return; // the calculator took the key
        const QString resulting = TypedResult(m_textAtStart[i]);
        const bool same = resulting == m_textAtStart[i];
        if (!changed && !same && printable && !beeped)
            Fail("typing " + Printable(m_typed) + " into " + Printable(m_textAtStart[i]) +
                 " was dropped without a beep");
        const bool typeable =
            TypeableShape(NumericText::Normalise(resulting, m_separators), m_separators) &&
            NumericText::Parse(resulting, m_separators).has_value();
        if (!changed && beeped && typeable)
            Fail("typing " + Printable(m_typed) + " into " + Printable(m_textAtStart[i]) +
                 " was refused, though " + Printable(resulting) + " is a number");
        if (changed && beeped)
            Fail("typing " + Printable(m_typed) + " was taken with a beep");
    }
}

void Monkey::Run(unsigned start, int actions)
{
    std::mt19937 random(start);
    std::deque<std::string> last;
    qint64 slowest = 0;
    std::string slowestAction;
    QElapsedTimer clock;
    for (int index = 0; index < actions; ++index) {
        m_failures.clear();
        m_expectedErrors.clear();
        m_optionalError.clear();
        m_errorsAtStart = m_errors.size();
        m_beepsAtStart = m_beeps;
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            FieldState& state = m_states[i];
            state.touched = false;
            m_textAtStart[i] = state.field->text();
            m_calculatorAtStart[i] = state.calculatorOpen;
            m_heldAtStart[i] = state.held;
            state.reference = m_textAtStart[i];
        }
        TRxCalcEdit* focused = FocusedField();
        m_target = focused ? StateOf(focused) : nullptr;
        m_bad = FindBadField();
        if (m_target != nullptr)
            ++m_reached.focused[static_cast<std::size_t>(m_target - m_states.data())];
        m_selectionStart = focused && focused->hasSelectedText() ? focused->selectionStart() : -1;
        m_selectedAtStart = focused ? focused->selectedText() : QString();
        m_cursorAtStart = focused ? focused->cursorPosition() : 0;

        Action action;
        clock.start();
        Act(random, action);
        // What the action left for after its event (a focus taken back, then
        // the end of its report) runs as the event loop would run it; paints
        // of megabyte texts wait, as they did before.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const qint64 elapsed = clock.elapsed();
        if (elapsed > slowest) {
            slowest = elapsed;
            slowestAction = action.description;
        }
        // A hang, not a timing target: a keystroke into a megabyte text is the
        // slowest thing a user can do, well under a second on a quiet machine,
        // but many times that under the sanitizers on a busy one.
        if (elapsed > 60'000)
            Fail("took " + std::to_string(elapsed) + " ms");
        CheckEnd(action);

        last.push_back(std::to_string(index) + ": " + action.description);
        if (last.size() > 20)
            last.pop_front();
        if (!m_failures.empty()) {
            std::string report = "random generator initialised with " + std::to_string(start) +
                                 ", action " + std::to_string(index) + " failed:\n";
            for (const std::string& failure : m_failures)
                report += "  " + failure + "\n";
            report += "last actions:\n";
            for (const std::string& line : last)
                report += "  " + line + "\n";
            report += "replay with RUVELLO_MONKEY_START=" + std::to_string(start) +
                      " RUVELLO_MONKEY_ACTIONS=" + std::to_string(index + 1);
            ADD_FAILURE() << report;
            return;
        }
    }
    const Reached& r = m_reached;
    std::cout << "[ monkey   ] " << actions << " actions from start value " << start << "; slowest "
              << slowest << " ms: " << slowestAction << "\n"
              << "[ monkey   ] conversions: " << r.forward << " forward, " << r.back << " back, "
              << r.speed << " speed; errors: " << r.overflows << " overflow, " << r.unparsable
              << " unparsable; " << r.calculators << " calculators, " << r.pastes << " pastes ("
              << r.megabytes << " of a megabyte), " << r.about << " About boxes\n"
              << "[ monkey   ] actions per field:";
    for (std::size_t i = 0; i < m_states.size(); ++i)
        std::cout << " " << m_states[i].name << " " << r.focused[i];
    std::cout << "\n[ monkey   ] " << r.spoiled
              << " texts that do not parse made; ways out of one taken:";
    for (const auto& [route, count] : r.withBadText)
        std::cout << " " << route << " " << count << ";";
    std::cout << "\n";
}

int ActionCount()
{
    if (const char* count = std::getenv("RUVELLO_MONKEY_ACTIONS"))
        return std::atoi(count);
    // Fast enough for every row under the sanitizers too (about ten seconds each).
    return 10'000;
}

TEST_P(Monkey, ActionsKeepTheWindowConsistent)
{
    Run(std::get<0>(GetParam()), ActionCount());
}

std::vector<std::tuple<unsigned, Separators>> Rows()
{
    std::vector<std::tuple<unsigned, Separators>> rows{
        {42, {u'.', u','}}, {7, {u'.', u','}},    {20240601, {u'.', u','}},
        {42, {u',', u'.'}}, {1093, {u',', u'.'}},
    };
    if (const char* start = std::getenv("RUVELLO_MONKEY_START"))
        rows.emplace_back(static_cast<unsigned>(std::strtoul(start, nullptr, 10)),
                          Separators{u'.', u','});
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<unsigned, Separators>>& info)
{
    const Separators separators = std::get<1>(info.param);
    return "Start" + std::to_string(std::get<0>(info.param)) +
           (separators.decimal == u'.' ? "English" : "German") + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Monkey, ::testing::ValuesIn(Rows()), RowName);

} // namespace
