// Must not compile: the text rules have QtCore alone, no QtWidgets.
#include <QWidget>
