// A file's rights as the system keeps them: the mode's three classes and,
// where the file has an access list, the list's named users and groups and
// its mask. The list lives in an extended attribute: a version, then
// entries of a tag, permission bits and an id, all little endian.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ohm {

inline constexpr const char* access_list_name = "system.posix_acl_access";
inline constexpr unsigned may_read = 4, may_write = 2, may_search = 1;
inline constexpr unsigned read_write = may_read | may_write;

struct AccessRights {
  unsigned owner = 0, group = 0, other = 0;  // the owning group's entry, not the mask
  std::optional<unsigned> mask;               // only where there is a list
  std::vector<std::pair<uint32_t, unsigned>> users, groups;

  unsigned after_mask(unsigned bits) const { return mask ? bits & *mask : bits; }
};

// Rights of the three classes alone.
AccessRights class_rights(unsigned owner, unsigned group, unsigned other);

// The bits an entry of `entries` gives `id`, if it has one.
std::optional<unsigned> find_id(const std::vector<std::pair<uint32_t, unsigned>>& entries, uint32_t id);

// The rights of a file of status `st` whose stored list is `list` (empty:
// none, or one the system keeps in the mode alone).
AccessRights rights_of(const struct stat& st, const std::string& list);

// The permission bits of the mode that goes with the rights: where there is
// a mask, it stands in the group's place, as the system keeps it.
mode_t mode_bits(const AccessRights& rights);

// The list as the system stores it, the entries in the order it asks for
// (by kind, then by id); a mask of read and write where none is given.
std::string access_list_bytes(AccessRights rights);

// The accounts that may make, rename and remove files in a folder: its
// owner and root always (an owner may give itself any right), its owning
// group where that may write (where the folder has an access list, the
// list's entry for the owning group says so; the mode's group bits are
// then the list's mask), everyone where everyone may, and each user and
// group the list lets write. Both the store's lock and the links a save
// follows are judged by it.
struct Writers {
  uid_t owner = 0;
  gid_t group = 0;
  bool group_writes = false;
  bool everyone_writes = false;
  std::vector<uint32_t> users, groups;

  bool has_user(uid_t uid) const;
  bool has_group(gid_t gid) const;
  // Whether no account but `me` and root may write the folder: nobody
  // else can have put anything in it, nor moved anything into it.
  bool none_but(uid_t me) const;
};

// The writers of a folder of status `st` whose stored list is `list`.
Writers folder_writers(const struct stat& st, const std::string& list);

// The stored list of what `path` leads to, a link at its end followed or
// not, read whole however long it is: empty when it has none (or the file
// system keeps no lists), nothing when it cannot be read. A list that
// cannot be read must never pass for none: the rights rebuilt from the mode
// alone would take every named account's rights away and give its class to
// everyone in the group.
std::optional<std::string> access_list_at(const std::string& path, bool follow_link = true);

}  // namespace ohm
