#include "platform/interrupt.h"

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

// Ctrl-C reaches every process of the console, the driver and its copies
// too, which end by it; the sweep only notes it.
void catch_stop() { ::SetConsoleCtrlHandler(on_ctrl, TRUE); }

bool stopped() { return stop; }

// Ctrl-C comes on a thread of the system's own.
void leave_stop_to_others() {}

void end_stopped() { ::ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace plat
