#include "app/main_options.h"
