#pragma once
// See ../QtGui/qtguiglobal.h.
#error "the text rules see QtCore alone: no QtGui or QtWidgets header here"
