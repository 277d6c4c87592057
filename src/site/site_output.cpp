#include "site/site_output.h"
