#include "ModalBox.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace ruvello {

int ShowModal(QDialog& box, QWidget* owner)
{
    const QPointer<QWidget> window = owner != nullptr ? owner->window() : nullptr;
    const int result = box.exec();
    // Under a window manager this asks it for what it is doing anyway.
    if (window && window->isVisible() && window != &box)
        window->activateWindow();
    return result;
}

} // namespace ruvello
