#include "core/pattern_finder.h"
