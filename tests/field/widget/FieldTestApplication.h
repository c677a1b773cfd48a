#pragma once

#include "LeaveGuard.h"

#include <QApplication>

// What the program's application object does for its fields, no more: the
// fields ask its leave rule, which sees every press before Qt moves the focus.
class FieldTestApplication : public QApplication
{
public:
    FieldTestApplication(int& argc, char** argv) : QApplication(argc, argv)
    {
        m_leaveGuard.InstallOn(this);
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        return m_leaveGuard.Intercepts(receiver, event) || QApplication::notify(receiver, event);
    }

private:
    ruvello::LeaveGuard m_leaveGuard;
};
