// The suite's precompiled headers plus GoogleTest, for the test programs.
#pragma once

#include "SuitePch.h"

#include <gtest/gtest.h>
