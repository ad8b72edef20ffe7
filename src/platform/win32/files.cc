#include "platform/files.h"
#include "platform/win32/lasterror.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>
#include <cstring>

namespace plat {

namespace {

bool sep(char c) { return c == '\\' || c == '/'; }

std::string dir_of(const std::string& p) {
  const std::size_t s = p.find_last_of("\\/");
  return s == std::string::npos ? "." : p.substr(0, s);
}

// Removes with `del` (DeleteFileA or RemoveDirectoryA), waiting a little
// for whoever still holds the file: a program's image stays open a moment
// after its process has ended, and a virus scanner may look at any file.
// Meanwhile the file is only marked for deletion, and is still there.
bool gone(BOOL(WINAPI* del)(LPCSTR), const std::string& p) {
  // Wine, busy, has been seen to take seconds.
  for (int i = 0; i < 500; ++i) {
    const bool done = del(p.c_str());
    const DWORD e = ::GetLastError();
    if (done || e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
      if (::GetFileAttributesA(p.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    } else if (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION && e != ERROR_DIR_NOT_EMPTY) {
      return false;
    }
    ::Sleep(20);
  }
  return false;
}

}  // namespace

std::string absolute(const std::string& p) {
  // "D:" is the raw volume to the worker, not the working folder on D:.
  const bool drive = p.size() == 2 && p[1] == ':' &&
                     ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
  if (drive || p.rfind("\\\\.\\", 0) == 0 || p.rfind("\\\\?\\", 0) == 0) return p;
  char buf[MAX_PATH * 4];
  DWORD n = ::GetFullPathNameA(p.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return p;
  const std::string full(buf, n);
  // The copies' command line cannot carry a blank, which the working
  // folder may have added: the short form of the path (its 8.3 names),
  // where the volume keeps them; of the folder alone if the file is not
  // there yet.
  if (full.find_first_of(" \t") == std::string::npos) return full;
  n = ::GetShortPathNameA(full.c_str(), buf, sizeof buf);
  if (n > 0 && n < sizeof buf) return std::string(buf, n);
  const std::size_t s = full.find_last_of('\\');
  if (s == std::string::npos) return full;
  n = ::GetShortPathNameA(full.substr(0, s).c_str(), buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return full;
  return std::string(buf, n) + full.substr(s);
}

std::string join(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  return dir + (!dir.empty() && sep(dir.back()) ? "" : "\\") + name;
}

std::string folder_of(const std::string& p) { return dir_of(absolute(p)); }

std::string program_dir(const char*) {
  char buf[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
  return n > 0 && n < sizeof buf ? dir_of(std::string(buf, n)) : absolute(".");
}

std::string temp_dir() {
  char buf[MAX_PATH + 1];
  DWORD n = ::GetTempPathA(sizeof buf, buf);
  if (n == 0 || n >= sizeof buf) return absolute(".");
  while (n > 3 && sep(buf[n - 1])) --n;  // but keep "C:\"
  return std::string(buf, n);
}

bool is_file(const std::string& p) {
  const DWORD a = ::GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_dir(const std::string& p) {
  const DWORD a = ::GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A link's own attributes, not its target's.
bool exists(const std::string& p) { return ::GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool make_dir(const std::string& p, bool& exists, std::string& why) {
  exists = false;
  if (::CreateDirectoryA(p.c_str(), nullptr)) return true;
  exists = ::GetLastError() == ERROR_ALREADY_EXISTS;
  why = last_error_text();
  return false;
}

bool link_or_copy(const std::string& from, const std::string& to, std::string& why) {
  if (::CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) return true;
  if (::CopyFileA(from.c_str(), to.c_str(), TRUE)) return true;
  why = last_error_text();
  return false;
}

namespace {

// Writes `text` into `h`, new file `p`, and closes it; removes it again if
// it could not be written whole.
bool fill(HANDLE h, const std::string& p, const std::string& text, std::string& why) {
  DWORD n = 0;
  bool ok = text.size() <= MAXDWORD &&
            ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) && n == text.size();
  if (!ok) why = last_error_text();
  if (!::CloseHandle(h) && ok) {
    why = last_error_text();
    ok = false;
  }
  if (!ok) gone(::DeleteFileA, p);
  return ok;
}

}  // namespace

bool write_new(const std::string& p, const std::string& text, std::string& why) {
  const HANDLE h = ::CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    why = last_error_text();
    return false;
  }
  return fill(h, p, text, why);
}

// No owner is asked: the temporary folder is the user's own. A folder that
// is not a junction or link.
bool own_dir(const std::string& p) {
  const DWORD a = ::GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool list_dir(const std::string& p, std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAA fd;
  const HANDLE h = ::FindFirstFileA(join(p, "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string n = fd.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
  std::sort(names.begin(), names.end());
  return true;
}

bool write_temp(const std::string& dir, const std::string& stem, const std::string& text,
               std::string& path, std::string& why) {
  // CREATE_NEW fails on any name that is there, a link too, so a name taken
  // meanwhile is only tried again under another.
  for (unsigned tries = 0; tries < 100; ++tries) {
    LARGE_INTEGER t{};
    ::QueryPerformanceCounter(&t);
    char tail[48];
    std::snprintf(tail, sizeof tail, "-%lx-%llx-%u", static_cast<unsigned long>(::GetCurrentProcessId()),
                  static_cast<unsigned long long>(t.QuadPart), tries);
    const std::string name = join(dir, stem + tail);
    const HANDLE h = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD e = ::GetLastError();
      if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
      why = "cannot make a file in " + dir + ": " + last_error_text();
      return false;
    }
    if (!fill(h, name, text, why)) {
      why = "cannot write " + name + ": " + why;
      return false;
    }
    path = name;
    return true;
  }
  why = "cannot make a file in " + dir + ": every name tried is taken";
  return false;
}

bool remove_file(const std::string& p) { return gone(::DeleteFileA, p); }

bool remove_tree(const std::string& p) {
  const DWORD a = ::GetFileAttributesA(p.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return true;
  if (a & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesA(p.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return gone(::DeleteFileA, p);
  // A junction or folder link goes, not what it leads to.
  bool ok = true;
  if (!(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::vector<std::string> names;
    ok = list_dir(p, names);
    for (const std::string& n : names) ok = remove_tree(join(p, n)) && ok;
  }
  return gone(::RemoveDirectoryA, p) && ok;
}

out_file::~out_file() {
  if (fd_ >= 0) ::_close(fd_);
}

bool out_file::open(const std::string& p, std::string& why) {
  // The C library's descriptor, for its texts of errno; its handle not
  // inheritable, as the driver is started inheriting handles.
  const int fd = ::_open(p.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                         _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (fd_ >= 0) ::_close(fd_);
  fd_ = fd;
  return true;
}

bool out_file::write(const std::string& text, bool if_empty, std::string& why) const {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
  // The whole of the file, and beyond its end; a pipe or a console has no
  // bytes to lock.
  const bool disk = ::GetFileType(h) == FILE_TYPE_DISK;
  OVERLAPPED at{};
  if (disk && !::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at)) {
    why = "cannot lock it: " + last_error_text();
    return false;
  }
  bool ok = true;
  LARGE_INTEGER size{};
  if (if_empty && disk && !::GetFileSizeEx(h, &size)) {
    why = last_error_text();
    ok = false;
  } else if (!if_empty || size.QuadPart == 0) {
    // _O_APPEND: each write goes to the end there is under the lock.
    for (std::size_t done = 0; ok && done < text.size();) {
      const std::size_t chunk = std::min<std::size_t>(text.size() - done, 1u << 30);
      const int n = ::_write(fd_, text.data() + done, static_cast<unsigned>(chunk));
      if (n <= 0) {
        why = std::strerror(errno);
        ok = false;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
  }
  if (disk) {
    OVERLAPPED from{};
    ::UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &from);
  }
  return ok;
}

std::string on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "";
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t semi = path.find(';', pos);
    if (semi == std::string::npos) semi = path.size();
    std::string dir = path.substr(pos, semi - pos);
    pos = semi + 1;
    // PATH entries may be quoted when they hold a semicolon or a blank.
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    const std::string p = dir + name + ".exe";
    if (is_file(p)) return p;
  }
  return "";
}

bool read_regular(const std::string& p, const std::function<bool(std::string_view)>& each, std::string& kind,
                  std::string& why) {
  kind.clear();
  // Names in the device namespace are volumes, disks and the like.
  if (p.rfind("\\\\.\\", 0) == 0 || p.rfind("\\\\?\\", 0) == 0) {
    kind = "a device";
    return false;
  }
  if (is_dir(p)) {
    kind = "a folder";
    return false;
  }
  const HANDLE h = ::CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    why = last_error_text();
    return false;
  }
  const DWORD type = ::GetFileType(h);
  bool ok = type == FILE_TYPE_DISK;
  if (!ok) kind = type == FILE_TYPE_PIPE ? "a pipe" : type == FILE_TYPE_CHAR ? "a character device" : "no regular file";
  std::vector<char> buf(65536);
  while (ok) {
    DWORD n = 0;
    if (!::ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr)) {
      why = last_error_text();
      ok = false;
    }
    if (!ok || n == 0 || !each(std::string_view(buf.data(), n))) break;
  }
  ::CloseHandle(h);
  return ok;
}

bool read_file(const std::string& p, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  const bool opened = static_cast<bool>(in);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return opened && !in.bad();
}

bool read_start(const std::string& p, std::size_t max, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  text.assign(max, '\0');
  in.read(&text[0], static_cast<std::streamsize>(max));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

}  // namespace plat
