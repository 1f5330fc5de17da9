// Clocks for tests that bound how long a call takes, made so that the bound
// holds on a busy machine. Wall-clock time grows with whatever else runs (a
// test suite run in parallel, a build beside it), so a test comparing it
// with a limit fails there with nothing wrong in the program. The clocks
// here leave out the time a thread stood ready to run while other programs
// had the processors. They are still not exact under load (shared caches, a
// slower clock rate), so bounds on them stay far above what the work costs
// and are set by what a person would notice, not by what it costs today.
#pragma once
#include <time.h>

#include <chrono>
#include <cstdio>

namespace ohm::test_support {

// Longer than this and a person waiting for an answer (a click, an open, a
// refusal) notices the pause.
inline constexpr double noticeable_pause_seconds = 1.0;

inline double seconds_of(const timespec& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of CPU time used so far by every thread of this process, so that
// work handed to other threads is counted too.
inline double process_cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return seconds_of(t);
}

// Seconds the calling thread has spent ready to run but kept off the
// processors by others (the system's scheduler statistics); 0 where the
// system keeps none, which makes the clock below a plain wall clock.
inline double thread_run_delay_seconds() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (f == nullptr) return 0;
  unsigned long long running = 0, waiting = 0;
  const bool read = std::fscanf(f, "%llu %llu", &running, &waiting) == 2;
  std::fclose(f);
  return read ? static_cast<double>(waiting) * 1e-9 : 0;
}

// Started when made; seconds() is the process's CPU time since then. For
// work that only computes: a bound on it is a bound on the work.
class CpuStopwatch {
 public:
  double seconds() const { return process_cpu_seconds() - start_; }

 private:
  double start_ = process_cpu_seconds();
};

// Started when made, on the thread that reads it; seconds() is the time
// since then that thread spent running or blocked (asleep on a pipe, a
// lock, a timer, the disk), without the time it waited for a processor.
// For calls whose fault would be a wait, which CPU time does not show: it
// is what the call would have taken on an otherwise idle machine.
class WaitOrWorkStopwatch {
 public:
  double seconds() const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    return wall - (thread_run_delay_seconds() - delay_start_);
  }

 private:
  double delay_start_ = thread_run_delay_seconds();
  std::chrono::steady_clock::time_point wall_start_ = std::chrono::steady_clock::now();
};

}  // namespace ohm::test_support
