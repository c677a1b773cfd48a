#include "PopupCalculator.h"

#include "FieldFixture.h"
