#pragma once
#include "kit/Theme.h"
