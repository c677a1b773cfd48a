#pragma once

#include "FieldEnvironment.h"

#include <QApplication>

// What the program's application object does for its fields, no more: it
// installs their environment, and its leave rule sees every press before Qt
// moves the focus.
class FieldTestApplication : public QApplication
{
public:
    FieldTestApplication(int& argc, char** argv) : QApplication(argc, argv), m_fields(this) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        return m_fields.Intercepts(receiver, event) || QApplication::notify(receiver, event);
    }

private:
    ruvello::FieldEnvironment m_fields;
};
