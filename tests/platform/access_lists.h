// Access lists as the tests set and read them. The tests read lists on
// their own rather than through the program's reader, which is among what
// they check: a reader that stopped at some length would otherwise agree
// with itself.
#pragma once
#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/access_list.h"

namespace ohm::test_support {

// The whole value of the extended attribute `name` of `path`, however long:
// its size asked first, then read, and asked again where it grew in
// between. `follow` follows a link at the path's end (a descriptor's
// /proc/self/fd name is such a link); else the link's own is read. Empty
// where there is none or it cannot be read.
inline std::string whole_attribute(const std::filesystem::path& path, const char* name, bool follow = false) {
  const auto get = [&](void* to, size_t size) {
    return follow ? ::getxattr(path.c_str(), name, to, size) : ::lgetxattr(path.c_str(), name, to, size);
  };
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size <= 0) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    const ssize_t n = get(bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.resize(static_cast<size_t>(n));
      return bytes;
    }
    if (errno != ERANGE) return {};
  }
}

// Rights with an access list: the three classes, the named users' and
// groups' entries, and the mask.
inline AccessRights listed(unsigned o, unsigned g, unsigned other, std::vector<std::pair<uint32_t, unsigned>> users,
                           std::vector<std::pair<uint32_t, unsigned>> groups, unsigned mask = 7) {
  AccessRights r = class_rights(o, g, other);
  r.users = std::move(users);
  r.groups = std::move(groups);
  r.mask = mask;
  return r;
}

// Gives a file or a folder the access list `r`, or a folder the defaults;
// false, with errno set, where the file system refuses it.
inline bool set_list(const std::filesystem::path& path, const char* which, const AccessRights& r) {
  const std::string list = access_list_bytes(r);
  return ::setxattr(path.c_str(), which, list.data(), list.size(), 0) == 0;
}

}  // namespace ohm::test_support
