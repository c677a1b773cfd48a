#pragma once

#include "FieldEnvironment.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A freshly built main window and About box, shown on the offscreen screen,
// with English separators, errors recorded instead of shown and beeps counted.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Focuses the field and types the text one key at a time.
    void Type(ruvello::TRxCalcEdit* field, const QString& text);
    // Focuses the field, selects everything and deletes it.
    void Clear(ruvello::TRxCalcEdit* field);
    void PressEnter(ruvello::TRxCalcEdit* field);

    // The environment the application object installed for the fields.
    static ruvello::FieldEnvironment& Fields();

    QStringList ScaleTexts() const;
    QStringList SpeedFigures() const;

    std::unique_ptr<ruvello::TForm1> m_form;
    std::unique_ptr<ruvello::TAboutBox> m_about;
    QStringList m_errors;
    int m_beeps = 0;
};
