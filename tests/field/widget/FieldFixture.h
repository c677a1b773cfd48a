#pragma once

#include "FieldEnvironment.h"
#include "PastTheGate.h"
#include "TRxCalcEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace fieldtests {

// Table rows print as their name, which keeps test listings readable.
template <typename Case>
requires requires(const Case& row)
{
    row.name;
}
void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

// Puts text in as it stands, past the gate, as only a fault could: for a
// starting text the typing rule would not let in, and for reading tests.
inline void PutPastTheGate(ruvello::TRxCalcEdit* field, const QString& text)
{
    ruvello::TRxCalcEditProbe::PutPastTheGate(field, text);
}

} // namespace fieldtests

// A shown, active window with two numeric fields at the designed size,
// English separators, and recorders in place of the beep and the message box.
class FieldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fields().SetSeparators({u'.', u','});
        fields().SetBeep([this] { ++beeps; });
        fields().SetErrorSink(
            [this](const std::exception& error) { errors << QString::fromUtf8(error.what()); });

        window = std::make_unique<QWidget>();
        window->setGeometry(200, 200, 300, 120);
        field = new ruvello::TRxCalcEdit(window.get());
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(20, 20, 121, 21);
        other = new ruvello::TRxCalcEdit(window.get());
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(20, 60, 121, 21);
        log(field);
        log(other);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Activation focused the first field; tests enter the fields themselves.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        events.clear();
    }

    void TearDown() override
    {
        window.reset();
        fields().SetBeep({});
        fields().SetErrorSink({});
        fields().SetSeparators({u'.', u','});
    }

    // The environment the test application installs, as the program's does.
    static ruvello::FieldEnvironment& fields() { return *ruvello::FieldEnvironment::Installed(); }

    // Every Change() as "Change <name> <text at that moment>", every KeyDown() as "KeyDown <name>
    // <key>".
    void log(ruvello::TRxCalcEdit* edit)
    {
        QObject::connect(edit, &ruvello::TRxCalcEdit::Change, edit, [this, edit] {
            events << QStringLiteral("Change %1 %2").arg(edit->objectName(), edit->text());
        });
        QObject::connect(
            edit, &ruvello::TRxCalcEdit::KeyDown, edit,
            [this, edit](int key, Qt::KeyboardModifiers) {
                events << QStringLiteral("KeyDown %1 %2").arg(edit->objectName()).arg(key, 0, 16);
            });
    }

    // Gives field the keyboard focus as Tab would, which selects all.
    void enter(ruvello::TRxCalcEdit* edit)
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    void type(const QString& keys, QWidget* target = nullptr)
    {
        QTest::keyClicks(target ? target : field, keys);
    }

public: // also for the table rows of derived tests
    std::unique_ptr<QWidget> window;
    ruvello::TRxCalcEdit* field = nullptr;
    ruvello::TRxCalcEdit* other = nullptr;
    QStringList events;
    QStringList errors;
    int beeps = 0;
};
