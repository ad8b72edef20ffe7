// A process handle that no wait can succeed on, for the driver's tests.
#pragma once

#include "platform/proc.h"

namespace unit {

// Names no copy of this process: its wait fails at once.
plat::proc lost_proc();

}  // namespace unit
