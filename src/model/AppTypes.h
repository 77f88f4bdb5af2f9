#pragma once

// The navigation value types live in the kit, below the areas.
#include "app/kit/AppTypes.h"
