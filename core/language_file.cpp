#include "core/language_file.h"
