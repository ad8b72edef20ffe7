#include "platform/host.h"

#include <windows.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<bool> stop{false};

BOOL WINAPI on_ctrl(DWORD) {
  stop = true;
  return TRUE;
}

}  // namespace

std::string host_name() {
  char buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = sizeof buf;
  return ::GetComputerNameA(buf, &n) ? std::string(buf, n) : std::string("localhost");
}

std::int64_t process_id() { return static_cast<std::int64_t>(::GetCurrentProcessId()); }

std::int64_t wall_ns() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  const std::int64_t t = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // 100 ns steps since 1601.
  return (t - 116444736000000000LL) * 100;
}

// Ctrl-C reaches every process of the console, the driver and its copies
// too, which end by it; the sweep only notes it.
void catch_stop() { ::SetConsoleCtrlHandler(on_ctrl, TRUE); }

bool stopped() { return stop; }

void end_stopped() { ::ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace plat
