// Must not compile: QtGui is out of the text rules' reach by its module path too.
#include <QtGui/QColor>
