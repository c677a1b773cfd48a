// Random user actions through the real main window. The window is driven as
// a user drives it (keys, clicks, pastes, the calculator's buttons), its
// widgets are found by name, and after every action what it shows is held
// against a model of the window built on ExactReference: every field's
// text, every figure, what each unfocused field draws, the texts each field
// went through on the way, the beeps and the error messages.
//
// RUVELLO_MONKEY_START=N runs one more sequence from start value N;
// RUVELLO_MONKEY_ACTIONS=M sets the number of actions of every sequence.

#include "ExactReference.h"
#include "FieldEnvironment.h"
#include "LocaleSeparators.h"
#include "MonkeyApplication.h"
#include "TRxCalcEdit.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextItem>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using ruvello::Separators;
using ruvello::TRxCalcEdit;

namespace ruvello {

// Names a row's separators in the test's output.
void PrintTo(const Separators& separators, std::ostream* out)
{
    *out << "decimal '" << static_cast<char>(separators.decimal.unicode()) << "', thousands '"
         << static_cast<char>(separators.thousands.unicode()) << "'";
}

} // namespace ruvello

namespace {

namespace reference = monkey::reference;
using monkey::kScaleCount;

const QString kOverflowMessage = QStringLiteral("Überlauf bei Gleitkomma-Operation");

QString ConvertMessage(const QString& text)
{
    return u'\'' + text + QStringLiteral("' ist kein gültiger Gleitkommawert");
}

// The window's names, top to bottom.
constexpr std::array<const char*, 9> kFieldNames{"orig", "zedi", "nedi", "ttedi", "hoedi",
                                                 "oedi", "iedi", "gedi", "origed"};
constexpr std::array<const char*, kScaleCount> kFigureNames{"Zed", "Ned", "TTed", "HOed",
                                                            "Oed", "Ied", "Ged"};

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

// What a widget and the widgets inside it paint as text, read by painting
// them onto a device that keeps the text items and draws nothing.
class TextCapture : public QPaintDevice
{
public:
    QStringList Read(QWidget* widget)
    {
        m_size = widget->size();
        m_engine.texts.clear();
        widget->render(this, QPoint(), QRegion(), QWidget::DrawChildren);
        return m_engine.texts;
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            // Metrics a later Qt adds (6.8's encoded pixel ratio) keep the
            // base class's answer, which follows from the ones above.
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override
        {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }

        QStringList texts;
    };

    mutable Engine m_engine;
    QSize m_size;
};

// ---------------------------------------------------------------------------

// One field as the model knows it.
struct Field
{
    TRxCalcEdit* widget = nullptr;
    std::string name;
    QString text;              // the edit text; under the calculator while it is open
    long double held = 0;      // the value the field holds by the documented rules
    bool calculator = false;   // its calculator is open
    bool pending = false;      // an operator of the calculator waits for its operand
    std::set<QString> history; // texts undo and redo may bring back
    // Per action.
    QString atStart;      // what the widget showed
    QStringList seen;     // every text the widget showed on the way
    QStringList expected; // every text the model went through
    bool loose = false;   // the way is not modelled (calculator, undo)
    bool justOpened = false;
    std::optional<QString> drawnFor; // the text whose drawing was last read

    // The number the text reads as, worked out once for each text: a pasted
    // text may be 32,767 digits long and stay for many actions.
    std::optional<long double> Read(monkey::Marks marks)
    {
        if (readFor != text) {
            readFor = text;
            read = reference::Parse(text, marks);
        }
        return read;
    }

private:
    std::optional<QString> readFor;
    std::optional<long double> read;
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
    QString input; // the key, character or button, as the model needs it
};

struct FocusStep
{
    bool in;
    Field* field;
};

class Monkey : public ::testing::TestWithParam<std::tuple<unsigned, Separators>>
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Run(unsigned start, int actions);

private:
    void Fail(const std::string& message);
    void Hook(QObject* receiver, QEvent* event, bool delivered);
    Field* FieldOf(const QObject* object);
    bool IsScale(const Field& field) const { return &field != &m_orig && &field != &m_origed; }
    int ScaleOf(const Field& field) const { return static_cast<int>(&field - m_fields.data()) - 1; }

    // One random action, then every check of its end.
    void Act(std::mt19937& random, Action& action);
    // Leaves a text that does not parse in the focused field.
    bool Spoil(std::mt19937& random, Action& action);
    // One of the ways out of a field whose text does not parse, or of staying.
    void ActWhileBad(std::mt19937& random, Action& action, TRxCalcEdit* bad);

    // The model: what the action must have done.
    void Model(const Action& action);
    void ModelCalculator(Field& field, const Action& action);
    void ModelTyping(Field& field);
    void ModelDeleting(Field& field, const Action& action);
    void ModelPaste(Field& field);
    void SetText(Field& field, const QString& text);
    // A change of the text by the user: the field's change event follows.
    void Change(Field& field, const QString& text);
    // Typing or pasting over a selection: a change even when the text comes out the same.
    void Edit(Field& field, const QString& text);
    void Converted(Field& field);
    bool Assign(Field& field, long double value);
    void Forward();
    void Speed();
    void Back(Field& field);
    void Leave(Field& field);
    void Enter(Field& field);

    void CheckEnd(const Action& action);
    void CheckTyping();

    QString RandomPaste(std::mt19937& random);
    // The text typing m_typed into before would leave, if taken.
    QString TypedResult(const QString& before) const;
    TRxCalcEdit* FocusedField() const;
    bool IsOpen(const TRxCalcEdit* field) const;
    // The window's focus field, when its edit text does not parse; worked out
    // once before each action, which no step of it changes.
    TRxCalcEdit* FindBadField();
    TRxCalcEdit* BadField() const { return m_bad; }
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
    monkey::Marks m_marks;
    std::unique_ptr<ruvello::TForm1> m_form;
    std::unique_ptr<ruvello::TAboutBox> m_about;
    QTabWidget* m_pages = nullptr;
    QAbstractButton* m_info = nullptr;
    std::array<QLabel*, kScaleCount> m_figureLabels{};
    std::array<Field, 9> m_fields; // orig, the seven scale fields, origed
    Field& m_orig = m_fields[0];
    Field& m_origed = m_fields[8];
    std::array<QString, kScaleCount> m_figures; // what the figures must show
    TextCapture m_capture;
    std::vector<QString> m_errors;
    int m_beeps = 0;
    QTimer m_modalWatchdog;
    bool m_aboutExpected = false;

    // What the run reached, for its closing line.
    struct Reached
    {
        int forward = 0, speed = 0, back = 0, overflows = 0, unparsable = 0, calculators = 0,
            accepted = 0, pastes = 0, megabytes = 0, about = 0, drawn = 0;
        std::array<int, 9> focused{};
        int spoiled = 0;
        std::map<std::string, int> withBadText; // route taken from a field that does not parse
    } m_reached;
    QString m_spoiledNumber; // Kind::Spoil: what was typed before its first character went
    QString m_optionalError; // an error the platform may or may not bring about

    // Per action.
    std::vector<std::string> m_failures;
    std::vector<QString> m_expectedErrors;
    std::size_t m_errorsAtStart = 0;
    int m_beepsAtStart = 0;
    Field* m_target = nullptr;
    TRxCalcEdit* m_bad = nullptr;
    QString m_selectedAtStart;
    qsizetype m_selectionStart = -1;
    qsizetype m_cursorAtStart = 0;
    QString m_displayAtStart;
    bool m_calculatorAtStart = false;
    std::optional<QString> m_popupHit; // the calculator's button a click hit instead
    QString m_typed;                   // Kind::Type: the characters sent
    QString m_pasted;                  // Kind::Paste: the clipboard
    std::optional<bool> m_beepExpected;
    std::vector<FocusStep> m_focusSteps;
};

Field* Monkey::FieldOf(const QObject* object)
{
    for (Field& field : m_fields) {
        if (field.widget == object)
            return &field;
    }
    return nullptr;
}

void Monkey::SetUp()
{
    m_separators = std::get<1>(GetParam());
    m_marks = {m_separators.decimal, m_separators.thousands};
    ruvello::FieldEnvironment& environment = *ruvello::FieldEnvironment::Installed();
    environment.SetSeparators(m_separators);
    environment.SetErrorSink([this](const std::exception& error) {
        m_errors.push_back(QString::fromUtf8(error.what()));
    });
    environment.SetBeep([this] { ++m_beeps; });

    m_form = std::make_unique<ruvello::TForm1>();
    m_about = std::make_unique<ruvello::TAboutBox>();
    ruvello::Form1 = m_form.get();
    ruvello::AboutBox = m_about.get();

    m_pages = m_form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    m_info = m_form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_NE(m_pages, nullptr);
    ASSERT_NE(m_info, nullptr);
    for (std::size_t k = 0; k < m_figureLabels.size(); ++k) {
        m_figureLabels[k] = m_form->findChild<QLabel*>(QLatin1String(kFigureNames[k]));
        ASSERT_NE(m_figureLabels[k], nullptr) << kFigureNames[k];
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        Field& field = m_fields[i];
        field.widget = m_form->findChild<TRxCalcEdit*>(QLatin1String(kFieldNames[i]));
        ASSERT_NE(field.widget, nullptr) << kFieldNames[i];
        field.name = kFieldNames[i];
        field.history.insert(QString());
        // Every text the field's line edit shows, also for an instant.
        auto* edit = field.widget->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << kFieldNames[i];
        QObject::connect(edit, &QLineEdit::textChanged, m_form.get(),
                         [&field](const QString& text) { field.seen << text; });
    }
    m_figures.fill(QStringLiteral("0.0"));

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
    ruvello::Form1 = nullptr;
    ruvello::AboutBox = nullptr;
    m_about.reset();
    m_form.reset();
    ruvello::FieldEnvironment::Installed()->SetBeep({});
    ruvello::FieldEnvironment::Installed()->SetErrorSink({});
}

void Monkey::Fail(const std::string& message)
{
    m_failures.push_back(message);
}

// Focus entering and leaving the fields, in the order the window sees it;
// the calculator's popup and another window's turn leave the focus where it is.
void Monkey::Hook(QObject* receiver, QEvent* event, bool delivered)
{
    const QEvent::Type type = event->type();
    if (delivered || (type != QEvent::FocusIn && type != QEvent::FocusOut))
        return;
    Field* field = FieldOf(receiver);
    if (field == nullptr)
        return;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    m_focusSteps.push_back({type == QEvent::FocusIn, field});
}

// ---------------------------------------------------------------------------
// The model.

void Monkey::SetText(Field& field, const QString& text)
{
    if (text == field.text)
        return;
    field.text = text;
    field.expected << text;
    field.history.insert(text);
}

void Monkey::Change(Field& field, const QString& text)
{
    if (text == field.text)
        return;
    SetText(field, text);
    Converted(field);
}

void Monkey::Edit(Field& field, const QString& text)
{
    field.text = text;
    field.expected << text;
    field.history.insert(text);
    Converted(field);
}

void Monkey::Converted(Field& field)
{
    if (&field == &m_orig)
        Forward();
    else if (&field == &m_origed)
        Speed();
}

// An assignment of Value: equal values change nothing; the text follows
// the value, and reports whether it changed.
bool Monkey::Assign(Field& field, long double value)
{
    if (value == field.held)
        return false;
    field.held = value;
    const QString text = reference::EditText(value, m_marks);
    if (text == field.text)
        return false;
    SetText(field, text);
    return true;
}

void Monkey::Forward()
{
    ++m_reached.forward;
    // Reading Value parses the text and holds what it read.
    const long double prototype = m_orig.Read(m_marks).value_or(0.0L);
    m_orig.held = prototype;
    for (int k = 0; k < kScaleCount; ++k)
        Assign(m_fields[static_cast<std::size_t>(k) + 1], reference::ModelSize(k, prototype));
}

void Monkey::Speed()
{
    ++m_reached.speed;
    const long double kmh = m_origed.Read(m_marks).value_or(0.0L);
    m_origed.held = kmh;
    for (int k = 0; k < kScaleCount; ++k) {
        const auto speed = reference::ModelSpeed(k, kmh);
        if (!speed) {
            // The figures from here on keep their old text.
            m_expectedErrors.push_back(kOverflowMessage);
            return;
        }
        m_figures[static_cast<std::size_t>(k)] = reference::SpeedFigure(*speed);
    }
}

void Monkey::Back(Field& field)
{
    const long double model = field.Read(m_marks).value_or(0.0L);
    field.held = model;
    const auto prototype = reference::PrototypeSize(ScaleOf(field), model);
    if (!prototype) {
        m_expectedErrors.push_back(kOverflowMessage);
        return;
    }
    ++m_reached.back;
    if (Assign(m_orig, *prototype))
        Forward();
}

void Monkey::Leave(Field& field)
{
    field.calculator = false;
    const auto value = field.Read(m_marks);
    if (!value)
        return; // refused: the focus comes back
    field.held = *value;
    SetText(field, reference::EditText(*value, m_marks));
}

void Monkey::Enter(Field& field)
{
    // A text that does not parse is not rebuilt: the field takes the focus back.
    if (field.calculator || !field.Read(m_marks))
        return;
    SetText(field, reference::EditText(field.held, m_marks));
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

void Monkey::ModelTyping(Field& field)
{
    const QString resulting = TypedResult(field.text);
    const QChar first = m_typed.front();
    const bool printable =
        first.isPrint() || first.isHighSurrogate() || first.category() == QChar::Other_Format;
    const QString shown = field.widget->text();
    if (printable) {
        const bool taken = reference::Typeable(resulting, m_marks);
        m_beepExpected = !taken;
        if (taken)
            Edit(field, resulting);
        return;
    }
    // Control characters: the platform may drop them before the field sees them.
    if (!field.seen.isEmpty() && shown == resulting && reference::Typeable(resulting, m_marks))
        Edit(field, resulting);
}

void Monkey::ModelDeleting(Field& field, const Action& action)
{
    const QString shown = field.widget->text();
    const QString& before = field.text;
    std::optional<QString> exact;
    if (m_selectionStart >= 0 &&
        (action.input == u"Backspace" || action.input == u"Delete" || action.input == u"Ctrl+X")) {
        exact = QString(before).remove(m_selectionStart, m_selectedAtStart.size());
    } else if (action.input == u"Backspace") {
        exact = m_cursorAtStart > 0 ? QString(before).remove(m_cursorAtStart - 1, 1) : before;
    } else if (action.input == u"Delete") {
        exact =
            m_cursorAtStart < before.size() ? QString(before).remove(m_cursorAtStart, 1) : before;
    } else if (action.input == u"Ctrl+X") {
        exact = before;
    }
    if (exact && shown != *exact)
        Fail(action.description + " turned " + Printable(before) + " into " + Printable(shown) +
             " instead of " + Printable(*exact));
    else if (!exact && !IsDeletionOf(shown, before))
        Fail("deleting turned " + Printable(before) + " into " + Printable(shown));
    Change(field, exact.value_or(shown));
}

void Monkey::ModelPaste(Field& field)
{
    const QString before = field.text;
    QString resulting = before;
    qsizetype at = m_cursorAtStart;
    if (m_selectionStart >= 0) {
        resulting.remove(m_selectionStart, m_selectedAtStart.size());
        at = m_selectionStart;
    }
    // The field takes a paste whole, however long.
    resulting.insert(at, m_pasted);
    if (resulting == before && m_selectionStart < 0)
        return;
    if (reference::Parse(resulting, m_marks)) {
        m_beepExpected = false;
        Edit(field, resulting);
        return;
    }
    // Taken as it stands, then taken back, all selected: both are changes.
    m_beepExpected = true;
    Edit(field, resulting);
    Edit(field, before);
    if (!before.isEmpty() && field.widget->selectedText() != before)
        Fail("a refused paste left " + Printable(field.widget->selectedText()) +
             " selected instead of all of " + Printable(before));
}

bool IsEnterKey(const QString& input)
{
    return input == u"Enter" || input == u"keypad Enter" || input == u"Shift+Enter";
}

// Keys and buttons that complete the calculation and take it into the field.
bool Accepts(const Action& action)
{
    return IsEnterKey(action.input) || action.input == u"=" || action.input == u"%" ||
           action.input == u"Alt+Down" || action.input == u"its button";
}

void Monkey::ModelCalculator(Field& field, const Action& action)
{
    field.loose = true;
    if (IsEnterKey(action.input) && IsScale(field))
        Back(field); // from the text under the calculator, before it takes the Enter
    const QString shown = field.widget->text();
    const QString& key = m_popupHit.value_or(action.input);
    if (IsOpen(field.widget)) {
        if (key == u"+" || key == u"-" || key == u"*" || key == u"/")
            field.pending = true;
        else if (key == u"=" || key == u"C" || key == u"c")
            field.pending = false;
        return;
    }
    field.calculator = false;
    const bool accepts = m_popupHit ? key == u"=" || key == u"%" : Accepts(action);
    if (!accepts || m_displayAtStart == u"Error")
        return; // cancelled: the text under it comes back as it stands
    ++m_reached.accepted;
    // With nothing pending the result is the number shown, in the calculator's form.
    const auto displayed = reference::Parse(m_displayAtStart, m_marks);
    if (!field.pending && key != u"%" && displayed) {
        const QString result = reference::CalculatorText(*displayed, m_marks);
        if (shown != result)
            Fail(field.name + "'s calculator showed " + Printable(m_displayAtStart) + " and took " +
                 Printable(shown) + " instead of " + Printable(result) + " on " +
                 action.description);
        Change(field, result);
        return;
    }
    const auto taken = reference::Parse(shown, m_marks);
    if (shown != field.text && !(taken && reference::CalculatorText(*taken, m_marks) == shown))
        Fail(field.name + "'s calculator closed on " + Printable(shown));
    Change(field, shown);
}

void Monkey::Model(const Action& action)
{
    if (Field* field = m_target) {
        if (field->calculator) {
            ModelCalculator(*field, action);
        } else {
            switch (action.kind) {
            case Kind::Type:
                ModelTyping(*field);
                break;
            case Kind::Delete:
                ModelDeleting(*field, action);
                break;
            case Kind::Paste:
                ModelPaste(*field);
                break;
            case Kind::Undo: {
                const QString shown = field->widget->text();
                if (field->history.count(shown) == 0)
                    Fail("undo brought " + Printable(shown) + ", never shown before");
                field->loose = true;
                Change(*field, shown);
                break;
            }
            case Kind::Escape:
                Change(*field, reference::EditText(field->held, m_marks));
                if (!field->text.isEmpty() && field->widget->selectedText() != field->text)
                    Fail("Escape selected " + Printable(field->widget->selectedText()) + " of " +
                         Printable(field->text));
                break;
            case Kind::Spoil:
                // Ctrl+A, the number typed, its first character deleted.
                for (qsizetype length = 1; length <= m_spoiledNumber.size(); ++length)
                    Edit(*field, m_spoiledNumber.left(length));
                Change(*field, m_spoiledNumber.mid(1));
                break;
            case Kind::Calculator:
            case Kind::Other:
                if (IsEnterKey(action.input) && IsScale(*field))
                    Back(*field);
                break;
            }
        }
    }
    for (const FocusStep& step : m_focusSteps) {
        if (step.in)
            Enter(*step.field);
        else
            Leave(*step.field);
    }
    for (Field& field : m_fields) {
        const bool open = IsOpen(field.widget);
        if (open && !field.calculator) {
            field.calculator = true;
            field.pending = false;
            field.loose = true;
            field.justOpened = true;
            ++m_reached.calculators;
        } else if (!open && field.calculator) {
            field.calculator = false; // closed by a move: cancelled
            field.loose = true;
        }
    }
}

// ---------------------------------------------------------------------------

QWindow* Monkey::Window() const
{
    return m_form->windowHandle();
}

TRxCalcEdit* Monkey::FocusedField() const
{
    QWidget* focus = QApplication::focusWidget();
    for (const Field& field : m_fields) {
        if (field.widget == focus)
            return field.widget;
    }
    return nullptr;
}

bool Monkey::IsOpen(const TRxCalcEdit* field) const
{
    const QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr && popup->parentWidget() == field;
}

TRxCalcEdit* Monkey::FindBadField()
{
    Field* field = FieldOf(m_form->focusWidget());
    if (field == nullptr || field->Read(m_marks))
        return nullptr;
    return field->widget;
}

void Monkey::Attempt(const std::string& route)
{
    TRxCalcEdit* bad = BadField();
    if (bad == nullptr)
        return;
    ++m_reached.withBadText[route + (IsOpen(bad) ? " (calculator open)" : "")];
    m_expectedErrors.push_back(ConvertMessage(reference::Normalise(FieldOf(bad)->text, m_marks)));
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
            m_optionalError = ConvertMessage(reference::Normalise(FieldOf(bad)->text, m_marks));
        }
    }
    // A click meant for a control under the calculator may land on one of its buttons.
    const QPoint global = widget->mapToGlobal(position);
    if (popup != nullptr && !popup->isAncestorOf(widget) && popup->geometry().contains(global)) {
        auto* button = qobject_cast<QAbstractButton*>(popup->childAt(popup->mapFromGlobal(global)));
        m_popupHit = button != nullptr ? button->text() : QStringLiteral("(no button)");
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
        action.input = typed;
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
        action.input = QString::fromLatin1(choice.name);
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
    if (roll < 76 && focused != nullptr && !IsOpen(focused)) {
        // A selection as a mouse drag would make it, sometimes cut at once.
        const qsizetype length = focused->text().size();
        const qsizetype from = std::uniform_int_distribution<qsizetype>(0, length)(random);
        const qsizetype count = std::uniform_int_distribution<qsizetype>(0, length - from)(random);
        focused->setSelection(static_cast<int>(from), static_cast<int>(count));
        const bool cut = percent(random) < 50;
        action.kind = cut ? Kind::Delete : Kind::Other;
        action.input = cut ? QStringLiteral("Ctrl+X") : QString();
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
        if (auto* popup = QApplication::activePopupWidget()) {
            const QList<QAbstractButton*> buttons = popup->findChildren<QAbstractButton*>();
            QAbstractButton* button =
                buttons[std::uniform_int_distribution<qsizetype>(0, buttons.size() - 1)(random)];
            action.input = button->text();
            describe("calculator button " + Printable(button->text()));
            Click(button, button->rect().center());
            return;
        }
        TRxCalcEdit* field = m_pages->currentIndex() == 1
                                 ? m_origed.widget
                                 : m_fields[static_cast<std::size_t>(percent(random)) % 8].widget;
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
        TRxCalcEdit* field = m_fields[pick == 9 ? 0 : pick].widget;
        const int page = field == m_origed.widget ? 1 : 0;
        const bool click = percent(random) < 60;
        action.kind = Kind::Other;
        action.description =
            std::string(click ? "click on " : "setFocus on ") + field->objectName().toStdString();
        if (m_pages->currentIndex() != page) {
            action.description = "click on tab " + std::to_string(page) + ", " + action.description;
            QTabBar* bar = m_pages->tabBar();
            Click(bar, bar->tabRect(page).center(), bar, "click on the other page's tab");
            if (m_pages->currentIndex() != page)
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
        QTabBar* bar = m_pages->tabBar();
        Click(bar, bar->tabRect(page).center(), bar,
              page == m_pages->currentIndex() ? "click on the current page's tab"
                                              : "click on the other page's tab");
        return;
    }
    action.kind = Kind::Other;
    if (m_pages->currentIndex() == 1 && QApplication::activePopupWidget() == nullptr) {
        action.description = "click on Info";
        m_aboutExpected = true;
        ++m_reached.about;
        Click(m_info, m_info->rect().center());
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
    if (field == nullptr || IsOpen(field))
        return false;
    std::uniform_int_distribution<int> digit(1, 9);
    const QString number = QString::number(digit(random)) + (digit(random) < 5 ? u'e' : u'E') +
                           QString::number(digit(random) * 3);
    m_spoiledNumber = number;
    const bool cut = digit(random) < 4;
    action.kind = Kind::Spoil;
    action.description = "spoil " + field->objectName().toStdString() + " as " +
                         Printable(number.mid(1)) + (cut ? " by a cut" : " by Delete");
    ++m_reached.spoiled;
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
    QTabWidget* pages = m_pages;
    QTabBar* bar = pages->tabBar();
    const int page = pages->currentIndex();
    // Another field on the bad field's page, if the page has one.
    TRxCalcEdit* other = nullptr;
    if (bad != m_origed.widget) {
        std::uniform_int_distribution<std::size_t> field(0, 7);
        do
            other = m_fields[field(random)].widget;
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
        action.input = QStringLiteral("its button");
        return Click(bad, button, bad);
    }
    action.description = "Alt+Down";
    action.input = QStringLiteral("Alt+Down");
    Key(Qt::Key_Down, Qt::AltModifier);
}

void Monkey::CheckTyping()
{
    // Typing: refused only with a beep, and only what the rule refuses.
    const bool beeped = m_beeps != m_beepsAtStart;
    if (m_beepExpected && *m_beepExpected && !beeped)
        Fail("typing " + Printable(m_typed) + " into " + Printable(m_target->atStart) +
             " was dropped without a beep");
    if (m_beepExpected && !*m_beepExpected && beeped)
        Fail("typing " + Printable(m_typed) + " into " + Printable(m_target->atStart) +
             " beeped, though " + Printable(TypedResult(m_target->atStart)) + " is a number");
}

void Monkey::CheckEnd(const Action& action)
{
    // Errors: each one explained by the model, with one of the two messages.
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

    if (action.kind == Kind::Type && m_target != nullptr && !m_calculatorAtStart)
        CheckTyping();
    if (action.kind == Kind::Paste && m_beepExpected) {
        const bool beeped = m_beeps != m_beepsAtStart;
        if (beeped != *m_beepExpected)
            Fail(std::string("pasting ") + Printable(m_pasted) +
                 (beeped ? " beeped" : " did not beep"));
    }

    // A text that does not parse never loses the focus: every way out is refused.
    for (Field& field : m_fields) {
        if (!field.Read(m_marks) && m_form->focusWidget() != field.widget)
            Fail(field.name + " holds " + Printable(field.text) + " but the focus is on " +
                 (m_form->focusWidget() ? m_form->focusWidget()->objectName().toStdString()
                                        : std::string("nothing")));
    }

    for (std::size_t k = 0; k < m_figureLabels.size(); ++k) {
        const QString shown = m_figureLabels[k]->text();
        if (shown != m_figures[k])
            Fail(std::string(kFigureNames[k]) + " shows " + Printable(shown) + " instead of " +
                 Printable(m_figures[k]) + " for origed " + Printable(m_origed.text));
        if (NamesNonNumber(shown) || shown.size() > 40)
            Fail(std::string(kFigureNames[k]) + " shows " + Printable(shown));
    }

    QWidget* focus = QApplication::focusWidget();
    for (Field& field : m_fields) {
        const QString shown = field.widget->text();
        if (NamesNonNumber(shown))
            Fail(field.name + " shows " + Printable(shown));
        if (field.calculator) {
            if (!CalculatorDisplayShape(shown, m_separators))
                Fail(field.name + "'s calculator shows " + Printable(shown));
            // It starts from the number in the field, 0 when there is none.
            const QString opening =
                reference::CalculatorText(field.Read(m_marks).value_or(0.0L), m_marks);
            if (field.justOpened && shown != opening)
                Fail(field.name + "'s calculator opened on " + Printable(shown) + " for " +
                     Printable(field.text) + " instead of " + Printable(opening));
            continue;
        }
        if (shown != field.text) {
            Fail(field.name + " shows " + Printable(shown) + " instead of " +
                 Printable(field.text) + " after " + action.description + " (it showed " +
                 Printable(field.atStart) + ")");
            field.text = shown; // one report, not one per action from here on
        } else if (!ReachableByDeleting(reference::Normalise(shown, m_marks), m_separators)) {
            Fail(field.name + " shows " + Printable(shown) + ", which no rule produces");
        }
        if (!field.loose) {
            // Every text on the way, as the model went through them.
            if (field.seen != field.expected) {
                std::string text = field.name + " went through";
                for (const QString& t : field.seen)
                    text += " " + Printable(t);
                text += " instead of";
                for (const QString& t : field.expected)
                    text += " " + Printable(t);
                Fail(text + " on " + action.description);
            }
        }
        // Without the focus it draws the number itself, grouped; read again
        // whenever the text has changed or the focus has been there since.
        if (field.widget == focus || !field.widget->isVisible()) {
            field.drawnFor.reset();
        } else if (field.drawnFor != shown) {
            field.drawnFor = shown;
            const QString expected =
                reference::DrawnText(field.Read(m_marks).value_or(field.held), m_marks);
            const QString drawn = m_capture.Read(field.widget).join(QString());
            ++m_reached.drawn;
            if (drawn != expected)
                Fail(field.name + " draws " + Printable(drawn) + " instead of " +
                     Printable(expected) + " for " + Printable(shown));
        }
    }

    // The calculator opens on Alt+Down in a field.
    if (action.input == u"Alt+Down" && m_target != nullptr && !m_calculatorAtStart &&
        !m_target->calculator)
        Fail("Alt+Down did not open " + m_target->name + "'s calculator");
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
        m_beepExpected.reset();
        m_popupHit.reset();
        m_focusSteps.clear();
        m_errorsAtStart = m_errors.size();
        m_beepsAtStart = m_beeps;
        for (Field& field : m_fields) {
            field.atStart = field.widget->text();
            field.seen.clear();
            field.expected.clear();
            field.loose = field.calculator;
            field.justOpened = false;
        }
        TRxCalcEdit* focused = FocusedField();
        m_target = focused ? FieldOf(focused) : nullptr;
        m_calculatorAtStart = m_target != nullptr && m_target->calculator;
        m_displayAtStart = m_calculatorAtStart ? focused->text() : QString();
        m_bad = FindBadField();
        if (m_target != nullptr)
            ++m_reached.focused[static_cast<std::size_t>(m_target - m_fields.data())];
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
        // The slowest action is reported, not judged: a paste of a megabyte
        // took over 60 s under the sanitizers on a machine loaded sixfold, and
        // a real hang is the test's time limit's to catch, by the test's name.
        Model(action);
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
              << " unparsable; " << r.calculators << " calculators (" << r.accepted << " taken), "
              << r.pastes << " pastes (" << r.megabytes << " of a megabyte), " << r.about
              << " About boxes, " << r.drawn << " drawn texts read\n"
              << "[ monkey   ] actions per field:";
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        std::cout << " " << m_fields[i].name << " " << r.focused[i];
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
