#include "platform/files.h"
#include "platform/win32/lasterror.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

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

}  // namespace plat
