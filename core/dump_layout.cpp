#include "core/dump_layout.h"
