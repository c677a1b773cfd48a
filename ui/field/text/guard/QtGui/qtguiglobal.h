#pragma once
// Found before Qt's own on the text rules' include path: every QtGui header,
// and through it every QtWidgets header, starts here, even when it is named
// by its module path (<QtGui/QColor>), which QtCore's include folder reaches.
#error "the text rules see QtCore alone: no QtGui or QtWidgets header here"
