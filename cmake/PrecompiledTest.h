// What every test program's files include besides the tree's own headers.
#include "Precompiled.h"

#include <gtest/gtest.h>
