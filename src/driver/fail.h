// How the driver ends a run that failed.
#pragma once

namespace rav {

// The one way a run fails: what was printed is flushed, status 1.
[[noreturn]] void fail_exit();

}  // namespace rav
