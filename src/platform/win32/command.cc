#include "platform/command.h"
#include "platform/win32/lasterror.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace plat {

namespace {

// One argument as the C runtime's parser takes it back: quoted where it has
// blanks or quotes, backslashes before a quote doubled.
std::string quoted(const std::string& a) {
  if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) return a;
  std::string s = "\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t slashes = 0;
    while (i < a.size() && a[i] == '\\') {
      ++slashes;
      ++i;
    }
    if (i == a.size()) {
      s.append(2 * slashes, '\\');
      break;
    }
    s.append(a[i] == '"' ? 2 * slashes + 1 : slashes, '\\');
    s += a[i];
  }
  return s + "\"";
}

// Our environment block changed by `changes` (names in any case, as
// Windows reads them).
std::string environment(const std::vector<env_change>& changes) {
  std::string block;
  char* env = ::GetEnvironmentStringsA();
  for (const char* e = env; e && *e; e += std::strlen(e) + 1) {
    bool changed = false;
    for (const env_change& c : changes)
      changed = changed || (_strnicmp(e, c.name.c_str(), c.name.size()) == 0 && e[c.name.size()] == '=');
    if (!changed) block.append(e).push_back('\0');
  }
  if (env) ::FreeEnvironmentStringsA(env);
  for (const env_change& c : changes)
    if (!c.unset) block.append(c.name).append("=").append(c.value).push_back('\0');
  // An empty block is two nuls too.
  if (block.empty()) block.push_back('\0');
  block.push_back('\0');
  return block;
}

// A job, not inherited, whose processes end when its last handle closes;
// null if it cannot be made.
HANDLE tying_job() {
  const HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
    return job;
  const DWORD e = ::GetLastError();
  ::CloseHandle(job);
  ::SetLastError(e);
  return nullptr;
}

}  // namespace

outcome run(const std::string& prog, const std::vector<std::string>& args,
            const std::string& dir, const std::vector<env_change>& env, const ticker& tick,
            const std::function<void()>& /*first*/) {
  // Ctrl-C reaches the program and its copies too, which end at once; the
  // caller removes what they held once they have.
  outcome o;
  std::string cmd = quoted(prog);
  for (const std::string& a : args) cmd += " " + quoted(a);
  std::string block = environment(env);

  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  HANDLE rd = nullptr, wr = nullptr;
  if (!::CreatePipe(&rd, &wr, &sa, 0)) {
    o.why = last_error_text();
    return o;
  }
  // Only the child's end is inherited, or the pipe would never close.
  ::SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = wr;
  si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  // The program runs in a job that ends it, and the copies it starts in
  // the job too, when our handle to the job closes: when we end, however
  // we end. Started suspended, so that nothing of it runs outside the job.
  const HANDLE job = tying_job();
  PROCESS_INFORMATION pi{};
  const BOOL made = job && ::CreateProcessA(prog.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                            CREATE_SUSPENDED, block.data(), dir.c_str(), &si, &pi);
  if (!job) o.why = "cannot make a job to end it with this process: " + last_error_text();
  else if (!made) o.why = last_error_text();
  ::CloseHandle(wr);
  if (made && !::AssignProcessToJobObject(job, pi.hProcess)) {
    o.why = "cannot put it in a job that ends it with this process: " + last_error_text();
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  } else if (made) {
    o.started = true;
    ::ResumeThread(pi.hThread);
    ::CloseHandle(pi.hThread);
  }
  if (!o.started) {
    if (job) ::CloseHandle(job);
    ::CloseHandle(rd);
    return o;
  }
  // An anonymous pipe has no waiting with a timeout: with a tick, the
  // output is read by a thread of its own while this one ticks until the
  // program ends.
  const auto take = [&o, rd] {
    char buf[4096];
    DWORD n = 0;
    while (::ReadFile(rd, buf, sizeof buf, &n, nullptr) && n > 0) o.out.append(buf, n);
  };
  if (tick) {
    std::thread reader(take);
    while (::WaitForSingleObject(pi.hProcess, 1000) == WAIT_TIMEOUT) tick(static_cast<std::int64_t>(pi.dwProcessId));
    reader.join();
  } else {
    take();
  }
  ::CloseHandle(rd);
  DWORD code = 0;
  if (::WaitForSingleObject(pi.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(pi.hProcess, &code)) {
    o.ended = "could not be waited for: " + last_error_text();
  } else if (code >= 0xC0000000u) {
    // An exception's code (0xC0000005, an access violation), or Ctrl-C's.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    o.ended = std::string("ended with exception ") + hex;
  } else {
    o.status = static_cast<int>(code);
  }
  ::CloseHandle(pi.hProcess);
  // Ends what is left of the run, a copy that outlived its driver.
  ::CloseHandle(job);
  return o;
}

}  // namespace plat
