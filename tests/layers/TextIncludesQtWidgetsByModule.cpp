// Must not compile: QtWidgets is out of the text rules' reach by its module path too.
#include <QtWidgets/QWidget>
