#include "labview/lab_pictures.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "assets/assets.h"

namespace ohm {

namespace {

using assets::Set;

// One picture to decode and the slot it lands in.
struct Job {
  Set set;
  int index;
  Picture* slot;
};

// Every picture is independent of the others, so they are decoded side by
// side: the largest first, each thread taking the next one left, so that no
// thread is left with a big picture at the end. The result is the same as
// decoding them one after the other.
void decode_all(std::vector<Job>& jobs) {
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    return assets::picture_bytes(a.set, a.index).size() > assets::picture_bytes(b.set, b.index).size();
  });
  std::atomic<size_t> next{0};
  const auto work = [&jobs, &next] {
    for (size_t k = next++; k < jobs.size(); k = next++) {
      std::optional<Picture> picture = decode_picture(assets::picture_bytes(jobs[k].set, jobs[k].index));
      if (picture) *jobs[k].slot = std::move(*picture);
    }
  };
  const unsigned helpers = std::min(3u, std::max(std::thread::hardware_concurrency(), 1u) - 1);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

}  // namespace

LabPictures load_lab_pictures() {
  LabPictures p;
  std::vector<Job> jobs;
  const auto one = [&jobs](Set set, int index, Picture& slot) { jobs.push_back({set, index, &slot}); };
  // The lists are sized before any slot is taken, so no slot moves.
  const auto all = [&jobs](Set set, List<Picture>& list) {
    list = List<Picture>();
    for (int i = 1; i <= assets::set_size(set); ++i) list.push_back(Picture{});
    for (int i = 1; i <= assets::set_size(set); ++i) jobs.push_back({set, i, &list[i]});
  };
  one(Set::zeroing_marker, 1, p.zeroing_marker);
  all(Set::screw_hover, p.screw_hover_pictures);
  all(Set::component, p.component_pictures);
  all(Set::multimeter_selector, p.multimeter_pictures_20);
  all(Set::multimeter_screw, p.multimeter_pictures_10);
  all(Set::zero_screw, p.zero_screw_pictures);
  all(Set::dial_screw, p.dial_screw_pictures);
  all(Set::thermometer, p.thermometer_pictures);
  one(Set::probe_tip, 1, p.probe_tip_1);
  one(Set::probe_tip, 2, p.probe_tip_2);
  one(Set::fire, 1, p.fire);
  all(Set::dial_face, p.dial_face_pictures);
  one(Set::multimeter_face, 1, p.multimeter_face_picture);
  all(Set::multimeter_window_selector, p.meter_window_pictures_20);
  all(Set::multimeter_window_screw, p.meter_window_pictures_10);
  one(Set::resistance_box_photo, 1, p.resistance_box_photo);
  all(Set::resistance_box_knob, p.resistance_box_digit_pictures);
  decode_all(jobs);
  p.multimeter_table_a = assets::multimeter_table_a();
  p.multimeter_table_b = assets::multimeter_table_b();
  return p;
}

}  // namespace ohm
