#pragma once
#include "app/state.h"
