/*
 * Turns a file's mode and its stored access list into rights, and turns rights back into the bytes
 * the system stores. rights_of starts from the mode's three classes and lays the list's entries
 * over them. access_list_bytes writes the rights back in the order the system asks for.
 * folder_writers reduces rights to the accounts that may change a folder's names. access_list_at
 * fetches the raw list that rights_of and folder_writers take.
 */
#include "platform/access_list.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/files.h"

namespace ohm {

namespace {

constexpr uint32_t access_list_version = 2;
enum : uint16_t {
  tag_owner = 0x01,
  tag_user = 0x02,
  tag_owning_group = 0x04,
  tag_group = 0x08,
  tag_mask = 0x10,
  tag_other = 0x20,
};

uint32_t little_endian(const std::string& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  // Walks from the last byte to the first, so bytes 02 00 00 00 give 2; `at + size` must lie
  // within `bytes`, and `size` is at most 4.
  for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

AccessRights class_rights(unsigned owner, unsigned group, unsigned other) {
  AccessRights r;
  r.owner = owner;
  r.group = group;
  r.other = other;
  return r;
}

std::optional<unsigned> find_id(const std::vector<std::pair<uint32_t, unsigned>>& entries, uint32_t id) {
  for (const auto& [who, bits] : entries)
    if (who == id) return bits;
  return std::nullopt;
}

AccessRights rights_of(const struct stat& st, const std::string& list) {
  AccessRights r = class_rights((st.st_mode >> 6) & 7u, (st.st_mode >> 3) & 7u, st.st_mode & 7u);
  // A list too short for its version, or of another version, leaves the rights of the mode alone.
  if (list.size() < 4 || little_endian(list, 0, 4) != access_list_version) return r;
  // Each entry is 8 bytes: tag (2), bits (2), id (4); a trailing piece shorter than an entry is
  // skipped, and unknown tags are ignored.
  for (size_t at = 4; at + 8 <= list.size(); at += 8) {
    const uint32_t tag = little_endian(list, at, 2), bits = little_endian(list, at + 2, 2) & 7u;
    const uint32_t id = little_endian(list, at + 4, 4);
    switch (tag) {
      case tag_owner: r.owner = bits; break;
      case tag_owning_group: r.group = bits; break;
      case tag_other: r.other = bits; break;
      case tag_mask: r.mask = bits; break;
      case tag_user: r.users.emplace_back(id, bits); break;
      case tag_group: r.groups.emplace_back(id, bits); break;
      default: break;
    }
  }
  return r;
}

// For example, owner 7, mask 5, other 4 give 0754; without a mask the owning group's bits stand
// there.
mode_t mode_bits(const AccessRights& r) { return (r.owner << 6) | (r.mask.value_or(r.group) << 3) | r.other; }

std::string access_list_bytes(AccessRights r) {
  std::string out;
  const auto put = [&out](uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  const auto entry = [&](uint16_t tag, unsigned bits, uint32_t id) {
    put(tag, 2);
    put(bits, 2);
    put(id, 4);
  };
  // Entries for the owner, owning group, mask and other carry no id of their own.
  constexpr uint32_t no_id = UINT32_MAX;
  // The system takes the entries only in this order, each kind by id.
  std::sort(r.users.begin(), r.users.end());
  std::sort(r.groups.begin(), r.groups.end());
  put(access_list_version, 4);
  entry(tag_owner, r.owner, no_id);
  for (const auto& [id, bits] : r.users) entry(tag_user, bits, id);
  entry(tag_owning_group, r.group, no_id);
  for (const auto& [id, bits] : r.groups) entry(tag_group, bits, id);
  // Rights without a mask are given one of read and write.
  entry(tag_mask, r.mask.value_or(read_write), no_id);
  entry(tag_other, r.other, no_id);
  return out;
}

bool Writers::has_user(uid_t uid) const {
  // Root and the folder's owner count whatever the bits say.
  return uid == 0 || uid == owner || std::find(users.begin(), users.end(), uid) != users.end();
}

bool Writers::has_group(gid_t gid) const {
  return (group_writes && gid == group) || std::find(groups.begin(), groups.end(), gid) != groups.end();
}

bool Writers::none_but(uid_t me) const {
  const auto mine = [me](uint32_t uid) { return uid == me || uid == 0; };
  return !everyone_writes && !group_writes && groups.empty() && mine(owner) &&
         std::all_of(users.begin(), users.end(), mine);
}

Writers folder_writers(const struct stat& st, const std::string& list) {
  // Making, renaming and removing a name take both.
  constexpr unsigned writes_in = may_write | may_search;
  const AccessRights r = rights_of(st, list);
  // Group and named entries pass through the mask: group 7 with mask 5 leaves 5, whose write bit
  // is off, so the group does not write.
  const auto writes = [&](unsigned bits) { return (r.after_mask(bits) & writes_in) == writes_in; };
  Writers w;
  w.owner = st.st_uid;
  w.group = st.st_gid;
  w.group_writes = writes(r.group);
  // The other class is never masked.
  w.everyone_writes = (r.other & writes_in) == writes_in;
  for (const auto& [id, bits] : r.users)
    if (writes(bits)) w.users.push_back(id);
  for (const auto& [id, bits] : r.groups)
    if (writes(bits)) w.groups.push_back(id);
  return w;
}

std::optional<std::string> access_list_at(const std::string& path, bool follow_link) {
  const auto get = [&](char* to, size_t size) {
    return follow_link ? ::getxattr(path.c_str(), access_list_name, to, size)
                       : ::lgetxattr(path.c_str(), access_list_name, to, size);
  };
  // The size first, then the list; another account's save may grow it in
  // between, and the read is then made again at the new size. The system
  // keeps no list past 64 KiB, so a few rounds settle it.
  for (int round = 0; round < 16; ++round) {
    // A null buffer of size 0 asks only for the list's present size.
    const ssize_t size = get(nullptr, 0);
    if (size == 0) return std::string();
    if (size > 0) {
      std::string list(static_cast<size_t>(size), '\0');
      const ssize_t n = get(list.data(), list.size());
      if (n >= 0) {
        list.resize(static_cast<size_t>(n));
        return list;
      }
    }
    // No list, or a file system without lists, reads as empty; ERANGE means the list grew, so
    // another round; any other error, or 16 rounds spent, gives nothing.
    if (errno == ENODATA || means_no_modes(errno)) return std::string();
    if (errno != ERANGE) break;
  }
  return std::nullopt;
}

}  // namespace ohm
