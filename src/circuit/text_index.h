// A map from texts to numbers for the analysis's many lookups by terminal
// or name: open addressing in one array, no allocation per entry. It keeps
// views, so the texts must outlive it.
#pragma once
#include <cstdint>
#include <cstring>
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

  // Terminal ids and names are a few bytes long, and every analysis hashes
  // each of them more than once: a short text is read in two overlapping
  // words, and the words are mixed until every bit of the slot number
  // depends on every byte.
  static size_t hash(std::string_view key) {
    const char* p = key.data();
    const size_t n = key.size();
    uint64_t a = 0, b = 0;
    if (n >= 8) {
      uint64_t h = n;
      size_t at = 0;
      for (; at + 8 < n; at += 8) h = mix(h ^ word<uint64_t>(p + at));
      a = h;
      b = word<uint64_t>(p + n - 8);
    } else if (n >= 4) {
      a = word<uint32_t>(p);
      b = word<uint32_t>(p + n - 4);
    } else if (n > 0) {
      a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
          uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
    }
    return static_cast<size_t>(mix(a ^ mix(b ^ (n << 56))));
  }
  template <class Word>
  static uint64_t word(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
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
