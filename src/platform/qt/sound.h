// The lab's looping sound (the bell): a RIFF wave held in memory, played over
// and over until stopped. Where the machine has no audio device nothing is
// played and nothing fails or waits.
#pragma once
#include <functional>
#include <optional>
#include <string_view>

namespace ohm {

struct WaveSound {
  int format = 1;  // 1 integer PCM, 3 floating point
  int channels = 0;
  int sample_rate = 0;
  int bits_per_sample = 0;
  std::string_view samples;  // inside the data that was parsed
};

// The format and samples of a PCM wave; nothing for other data.
std::optional<WaveSound> parse_wave(std::string_view riff);

// Where sounds go. The program plays through Qt Multimedia; tests install
// their own to see what was played.
struct SoundOutput {
  std::function<void(std::string_view wave)> start_loop;  // replaces any sound playing
  std::function<void()> stop;
};
// Functions left empty fall back to Qt Multimedia.
void install_sound_output(SoundOutput output);

void start_sound_loop(std::string_view wave);
void stop_sound();

}  // namespace ohm
