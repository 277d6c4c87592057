#include "vb/module_parser.h"
