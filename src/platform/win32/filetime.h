// The system's time as Windows keeps it, in 100 ns from 1601-01-01.
// Internal to the Windows files of the platform layer.
#pragma once

#include <windows.h>

#include <cstdint>

namespace plat {

// FILETIME as a count of 100 ns.
inline std::int64_t ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
}

// The system time in 100 ns from 1601-01-01: the precise reading where the
// system has one (Windows 8 on), `precise` then true; else the reading
// that moves in steps of the system timer.
inline std::int64_t system_ticks(bool& precise) {
  using now_fn = void(WINAPI*)(LPFILETIME);
  static const auto fine = reinterpret_cast<now_fn>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
  FILETIME sys{};
  if (fine)
    fine(&sys);
  else
    ::GetSystemTimeAsFileTime(&sys);
  precise = fine != nullptr;
  return ticks(sys);
}

}  // namespace plat
