#include "sweep/svg.h"

#include <gtest/gtest.h>
