#pragma once
#include "platform/qt/qt_shell.h"
