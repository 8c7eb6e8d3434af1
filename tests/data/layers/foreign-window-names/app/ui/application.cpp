#include "decode/naming_controls.h"
