// Must not compile: the text rules cannot see the field built on them.
#include "TRxCalcEdit.h"
