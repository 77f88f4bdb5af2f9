#pragma once

// The navigation value types live in the kit, below the areas.
#include "kit/AppTypes.h"
