// Must not compile: the text rules have QtCore alone, no QtGui.
#include <QGuiApplication>
