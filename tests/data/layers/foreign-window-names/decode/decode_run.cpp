#include "app/main_controls.h"
