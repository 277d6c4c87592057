#include "vb/model.h"
