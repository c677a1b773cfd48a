#pragma once

class QDialog;
class QWidget;

namespace ruvello {

// Runs a box modally and then gives the activation back to the window it was
// opened over. A window manager would do that itself; with none (a bare X
// session, a kiosk) the keyboard focus would fall to the root window and the
// typing that follows would be lost.
int ShowModal(QDialog& box, QWidget* owner);

} // namespace ruvello
