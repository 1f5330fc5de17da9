// Other accounts on the same machine, for the tests of what one account can
// do to another's settings store. Only root can become another account:
// the tests that need one are skipped, with a word why, everywhere else.
#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ohm::test_support {

struct Account {
  uid_t uid;
  gid_t gid;
  // Groups it belongs to besides its own, where it has them.
  gid_t also = static_cast<gid_t>(-1);
  gid_t also_second = static_cast<gid_t>(-1);
};

// The store's owner, an unprivileged account, and a stranger who may read
// the owner's folder but write nothing of it. Neither needs to be listed in
// the user database to be become.
constexpr Account store_owner{65534, 65534};
constexpr Account stranger{65533, 65533};

inline bool can_become_other_accounts() { return ::geteuid() == 0; }

constexpr const char* needs_root = "needs root, to act as a second account (run the tests as root to cover it)";

// Turns this process into `who` for good, with its own groups rather than
// root's supplementary ones, which would otherwise stay with it.
inline bool become(const Account& who) {
  gid_t groups[2];
  size_t count = 0;
  for (const gid_t gid : {who.also, who.also_second})
    if (gid != static_cast<gid_t>(-1)) groups[count++] = gid;
  return ::setgroups(count, groups) == 0 && ::setgid(who.gid) == 0 && ::setuid(who.uid) == 0;
}

// Runs `work` as `who` in a child process: whether it ran there and
// answered true.
inline bool run_as(const Account& who, const std::function<bool()>& work) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) ::_exit(become(who) && work() ? 0 : 1);
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands `path` to `who`, with the mode given.
inline bool give(const std::filesystem::path& path, const Account& who, mode_t mode) {
  return ::lchown(path.c_str(), who.uid, who.gid) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// The accounts of the tests of folders several accounts write: the folder's
// owner and a second writer share a group with a member whom an access list
// may let only read; the stranger shares nothing with them.
constexpr gid_t shared_group = 65530;
namespace shared_folder {
constexpr Account root{0, 0};
constexpr Account owner{65534, 65534, shared_group};
constexpr Account writer{65532, 65532, shared_group};
constexpr Account stranger{65533, 65533};
constexpr Account group_reader{65531, 65531, shared_group};
// In no group but its own, and owning nothing a test makes: it may write
// nothing in a test's folder, and no file another account makes is its.
constexpr Account outsider{65529, 65529};
// A group of its own, and the stranger's besides: it writes where that
// group may.
constexpr Account strangers_mate{65528, 65528, stranger.gid};

// How a test's message names the account; the writer's uid stands for
// another account too where a test gives it the stranger's group as well.
inline const char* name_of(const Account& who) {
  if (who.uid == 0) return "root";
  if (who.uid == owner.uid) return "owner";
  if (who.uid == writer.uid) return who.also_second == stranger.gid ? "member of both groups" : "writer";
  if (who.uid == group_reader.uid) return "group reader";
  if (who.uid == outsider.uid) return "outsider";
  if (who.uid == strangers_mate.uid) return "stranger's mate";
  return "stranger";
}
}  // namespace shared_folder

// A scratch folder of the running test, under `root`, that every account of
// the test may enter; whatever an earlier run left there is cleared first.
struct SharedScratch {
  std::filesystem::path path;
  explicit SharedScratch(std::string_view prefix, const std::filesystem::path& root = std::filesystem::temp_directory_path())
      : path(root / (std::string(prefix) + std::to_string(::getpid()) +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0755);
  }
  ~SharedScratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  SharedScratch(const SharedScratch&) = delete;
  SharedScratch& operator=(const SharedScratch&) = delete;
};

}  // namespace ohm::test_support
