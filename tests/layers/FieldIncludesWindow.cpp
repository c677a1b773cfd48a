// Must not compile: the numeric field cannot see the windows built on it.
#include "Unit1.h"
