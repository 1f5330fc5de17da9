// The tests' own electrical oracle: a plain nodal solve of a network of
// resistors by Gaussian elimination, independent of the reductions it checks.
#pragma once
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace ohm::testing {

// Node potentials with 1 A into s and out of t (grounded),
// over the part of the network connected to t.

struct Resistor {
  int a, b;
  double r;
};

inline std::map<int, double> potentials(const std::vector<Resistor>& edges, int s, int t) {
  std::map<int, std::vector<int>> next;
  for (const auto& e : edges) {
    next[e.a].push_back(e.b);
    next[e.b].push_back(e.a);
  }
  std::set<int> seen{t};
  std::vector<int> stack{t};
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    for (int y : next[x])
      if (seen.insert(y).second) stack.push_back(y);
  }
  std::map<int, int> index;
  for (int x : seen)
    if (x != t) index.emplace(x, static_cast<int>(index.size()));
  const int n = static_cast<int>(index.size());
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
  for (const auto& e : edges) {
    if (!seen.count(e.a) || e.a == e.b) continue;
    const double g = 1.0 / e.r;
    const int i = e.a == t ? -1 : index[e.a], j = e.b == t ? -1 : index[e.b];
    if (i >= 0) m[i][i] += g;
    if (j >= 0) m[j][j] += g;
    if (i >= 0 && j >= 0) {
      m[i][j] -= g;
      m[j][i] -= g;
    }
  }
  if (index.count(s)) m[index[s]][n] = 1.0;
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    std::swap(m[c], m[pivot]);
    for (int r = 0; r < n; ++r) {
      if (r == c || m[r][c] == 0) continue;
      const double k = m[r][c] / m[c][c];
      for (int q = c; q <= n; ++q) m[r][q] -= k * m[c][q];
    }
  }
  std::map<int, double> v{{t, 0.0}};
  for (const auto& [node, i] : index) v[node] = m[i][n] / m[i][i];
  return v;
}

// Infinite when no path joins u and v.
inline double resistance_between(const std::vector<Resistor>& edges, int u, int v) {
  const auto p = potentials(edges, u, v);
  const auto it = p.find(u);
  return it == p.end() ? INFINITY : it->second;
}

}  // namespace ohm::testing
