#pragma once

// Everything the solver offers: errors, the two text conversions and the solve.
#include "solver/Errors.h"
#include "solver/FloatToStr.h"
#include "solver/SolveByCramer.h"
#include "solver/StrToInt.h"
