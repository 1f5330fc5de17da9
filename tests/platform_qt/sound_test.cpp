/*
 * Covers WAVE parsing and the sound output switch. Small helpers build a RIFF WAVE in memory, with
 * little-endian fields and odd chunks padded. Parsing is checked on a whole file, a cut one and
 * broken ones. Playing through the real output must load Qt Multimedia only then, without failing
 * or stalling. An installed output must get the calls until an empty one is installed again.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "platform/qt/sound.h"
#include "../work_time.h"

namespace ohm {
namespace {

std::string le(unsigned value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}

std::string chunk(const std::string& id, const std::string& body) {
  // RIFF chunks with an odd-sized body get one zero byte of padding, which the size field does not
  // count.
  return id + le(static_cast<unsigned>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string fmt_chunk(int format, int channels, int rate, int bits) {
  return chunk("fmt ", le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
                           le(channels * bits / 8, 2) + le(bits, 2));
}

// The size field counts the "WAVE" tag plus the chunks.
std::string riff(const std::string& chunks) { return "RIFF" + le(static_cast<unsigned>(4 + chunks.size()), 4) + "WAVE" + chunks; }

// A short 16-bit tone.
std::string bell() {
  std::string samples;
  // 800 samples of 2 bytes, the sign flipping every 20 samples, so the data chunk holds 1600
  // bytes.
  for (int i = 0; i < 800; ++i) samples += le(static_cast<unsigned>((i / 20) % 2 ? 3000 : -3000) & 0xFFFF, 2);
  return riff(fmt_chunk(1, 1, 8000, 16) + chunk("LIST", "xyz") + chunk("data", samples));
}

TEST(Sound, WavesAreParsedFromMemory) {
  const std::string wave = bell();
  const std::optional<WaveSound> sound = parse_wave(wave);
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->channels, 1);
  EXPECT_EQ(sound->sample_rate, 8000);
  EXPECT_EQ(sound->bits_per_sample, 16);
  EXPECT_EQ(sound->samples.size(), 1600u);  // the odd-sized chunk before it was stepped over

  const std::string cut = wave.substr(0, wave.size() - 100);
  ASSERT_TRUE(parse_wave(cut).has_value());
  // A data chunk cut short is still accepted, holding only the bytes present.
  EXPECT_EQ(parse_wave(cut)->samples.size(), 1500u);

  for (const std::string& bad : {std::string("RIFF"), std::string("not a wave at all"),
                                 riff(fmt_chunk(1, 1, 8000, 16)), riff(chunk("data", "abcd")),
                                 riff(fmt_chunk(2, 1, 8000, 4) + chunk("data", "abcd"))})
    EXPECT_FALSE(parse_wave(bad).has_value());
}

// With RTLD_NOLOAD, dlopen returns a handle only if the library is already loaded, and never loads
// it.
bool multimedia_loaded() { return dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

// Qt Multimedia is loaded at the first sound, not with the program (no
// earlier test in this binary plays one), and then it is found and loaded.
TEST(Sound, PlayingWithoutAnAudioDeviceNeitherFailsNorWaits) {
  EXPECT_FALSE(multimedia_loaded());
  const test_support::WaitOrWorkStopwatch taken;
  start_sound_loop(bell());
  EXPECT_TRUE(multimedia_loaded());
  start_sound_loop(bell());
  stop_sound();
  stop_sound();
  start_sound_loop("garbage");
  stop_sound();
  EXPECT_LT(taken.seconds(), 2.0);
}

TEST(Sound, AnInstalledOutputReceivesTheCalls) {
  std::vector<std::string> calls;
  install_sound_output({[&](std::string_view wave) { calls.push_back("loop " + std::to_string(wave.size())); },
                        [&] { calls.push_back("stop"); }});
  start_sound_loop("abc");
  stop_sound();
  // An empty output puts the real one back, so the stop that follows is not recorded.
  install_sound_output({});
  stop_sound();  // back on the real output
  EXPECT_EQ(calls, (std::vector<std::string>{"loop 3", "stop"}));
}

}  // namespace
}  // namespace ohm
