#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ohm {

namespace fs = std::filesystem;

std::optional<std::string> read_whole_file(const fs::path& path) {
  // A folder opens as a stream but reads as nothing, which would pass for an
  // empty file.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

bool write_whole_file(const fs::path& path, const std::string& bytes) {
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

namespace {

fs::path& program_dir_override() {
  static fs::path dir;
  return dir;
}

}  // namespace

fs::path program_dir() {
  if (!program_dir_override().empty()) return program_dir_override();
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

void set_program_dir(const fs::path& dir) { program_dir_override() = dir; }

bool is_on_removable_media(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return false;
  const fs::path sys = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::error_code ec;
  fs::path device = fs::canonical(sys, ec);
  if (ec) return false;
  // A partition has no "removable" of its own: ask the whole disk above it.
  for (int level = 0; level < 2 && !device.empty(); ++level, device = device.parent_path()) {
    std::ifstream flag(device / "removable");
    int value = 0;
    if (flag >> value) return value == 1;
  }
  return false;
}

bool set_file_hidden(const fs::path& path) {
  const fs::path list = path.parent_path() / ".hidden";
  const std::string name = path.filename().string();
  std::string content = read_whole_file(list).value_or("");
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);)
    if (line == name) return true;
  if (!content.empty() && content.back() != '\n') content += '\n';
  content += name + "\n";
  return write_whole_file(list, content);
}

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return fs::temp_directory_path();
}

}  // namespace ohm
