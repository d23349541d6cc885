#include "core/search_engine.h"
