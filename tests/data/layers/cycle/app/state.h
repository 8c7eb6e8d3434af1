#pragma once
#include "decode/run.h"
