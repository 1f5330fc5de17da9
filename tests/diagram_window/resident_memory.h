// The process's resident memory as the kernel counts it, for tests that
// hold a step to what it may add to the memory the user's machine gives.
#pragma once
#include <cstring>
#include <fstream>
#include <string>

namespace ohm::testing {

// A line of /proc/self/status in bytes: "VmRSS" now, "VmHWM" the peak since
// the last reset_peak.
inline long long resident_bytes(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(std::string(key) + ":", 0) == 0) return std::stoll(line.substr(std::strlen(key) + 1)) * 1024;
  return 0;
}

// Sets the peak back to what the process holds now; false where it cannot.
inline bool reset_peak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

}  // namespace ohm::testing
