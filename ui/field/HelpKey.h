#pragma once

#include <QKeyEvent>

namespace ruvello {

// The desktop's key for help, which the window answers.
inline bool IsHelpKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier;
}

} // namespace ruvello
