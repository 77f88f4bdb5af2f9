// The precompiled headers of test programs.
#pragma once
#include "core.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
