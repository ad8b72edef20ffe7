// The text of the calling thread's last error (error.h). Internal to the
// Windows files of the platform layer.
#pragma once

#include <windows.h>

#include <string>

#include "platform/error.h"

namespace plat {

inline std::string last_error_text() { return err_text(static_cast<err>(::GetLastError())); }

}  // namespace plat
