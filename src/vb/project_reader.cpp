#include "vb/project_reader.h"
