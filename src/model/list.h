// Program lists count from 1; index 0 stands for "none".
#pragma once
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

template <class T>
struct List {
  std::vector<T> items;

  int size() const { return static_cast<int>(items.size()); }
  bool empty() const { return items.empty(); }
  bool valid(int index) const { return index >= 1 && index <= size(); }
  T& operator[](int index) {
    assert(valid(index));
    return items[index - 1];
  }
  const T& operator[](int index) const {
    assert(valid(index));
    return items[index - 1];
  }
  T& back() { return items.back(); }
  const T& back() const { return items.back(); }
  void push_back(T item) { items.push_back(std::move(item)); }
  void remove(int index) { items.erase(items.begin() + (index - 1)); }
  void clear() { items.clear(); }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  bool operator==(const List&) const = default;
};

// 1 when some entry equals the value (stopping at the first), else 0: the
// node lists, the board's junctions and wire lists all ask it.
int list_contains(const List<std::string>& list, std::string_view text);
int int_list_contains(const List<int>& list, int value);

}  // namespace ohm
