// A map from texts to numbers for the analysis's many lookups by terminal
// or name: open addressing in one array, no allocation per entry. It keeps
// views, so the texts must outlive it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace ohm {

class TextIndex {
 public:
  explicit TextIndex(size_t expected = 0) { reserve(expected); }

  // Empties the index for about `expected` keys, keeping its room: an
  // index made anew for every analysis would ask the system for fresh pages
  // each time.
  void reset(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity <<= 1;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    count_ = 0;
  }

  void reserve(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity <<= 1;
    if (capacity > slots_.size()) rehash(capacity);
  }

  // The value stored under the key, or `missing`.
  int find(std::string_view key, int missing = -1) const {
    if (slots_.empty()) return missing;
    for (size_t at = hash(key) & mask_;; at = (at + 1) & mask_) {
      const Slot& s = slots_[at];
      if (!s.used()) return missing;
      if (s.key() == key) return s.value;
    }
  }

  // Stores the value unless the key is there; answers the stored value and
  // whether it was added.
  std::pair<int, bool> try_emplace(std::string_view key, int value) {
    if (2 * (count_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    for (size_t at = hash(key) & mask_;; at = (at + 1) & mask_) {
      Slot& s = slots_[at];
      if (!s.used()) {
        s = Slot{key.data() ? key.data() : "", static_cast<uint32_t>(key.size()), value};
        ++count_;
        return {value, true};
      }
      if (s.key() == key) return {s.value, false};
    }
  }

  // Replaces the value of a key that is there.
  void assign(std::string_view key, int value) {
    for (size_t at = hash(key) & mask_;; at = (at + 1) & mask_) {
      Slot& s = slots_[at];
      if (s.key() == key) {
        s.value = value;
        return;
      }
    }
  }

  size_t size() const { return count_; }

 private:
  // Sixteen bytes, so that a large index stays small in the cache: a used
  // slot's text never has a null start.
  struct Slot {
    const char* data = nullptr;
    uint32_t size = 0;
    int value = 0;
    bool used() const { return data != nullptr; }
    std::string_view key() const { return {data, size}; }
  };

  // FNV-1a: terminal ids are short.
  static size_t hash(std::string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.used()) try_emplace(s.key(), s.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

}  // namespace ohm
