// Starts the driver with a command line read from a file, for the cases
// that Wine cannot make from a Linux argument list: an empty argument, and
// a line near the longest Windows takes, which needs a driver's name
// shorter than Wine gives it. Waits for the driver and ends with its
// status.
//
//   launch.exe <driver> <file>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: launch.exe <driver> <file>\n");
    return 99;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) {
    std::fprintf(stderr, "launch.exe: cannot read %s\n", argv[2]);
    return 99;
  }
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi)) {
    std::fprintf(stderr, "launch.exe: cannot start %s: error %lu\n", argv[1],
                 static_cast<unsigned long>(::GetLastError()));
    return 99;
  }
  ::CloseHandle(pi.hThread);
  DWORD code = 99;
  if (::WaitForSingleObject(pi.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(pi.hProcess, &code))
    code = 99;
  ::CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}
