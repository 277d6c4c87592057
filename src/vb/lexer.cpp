#include "vb/lexer.h"
