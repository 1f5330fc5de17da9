/*
 * Plays a RIFF wave over and over, either through an output that tests install or through an audio
 * module loaded at run time. start_sound_loop and stop_sound use the installed SoundOutput's
 * functions when they are set, and otherwise qt_start_loop and qt_stop. qt_start_loop stops
 * whatever is playing, parses the wave, and looks for the module the first time it has something
 * to play. The module's two entries sit in one static, so qt_stop works without ever loading the
 * module: while the entries are null, nothing is playing.
 */
#include "platform/qt/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <dlfcn.h>

#include "platform/qt/audio/audio_module.h"

namespace ohm {

namespace {

// Reads size bytes starting at at, least significant first. The caller checks the bounds:
// parse_wave's loop test covers each chunk header, and the check for 16 available bytes covers
// every field read from "fmt ".
std::uint32_t little_endian(std::string_view bytes, size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The Qt Multimedia module's two entries, once it is loaded.
struct AudioModule {
  decltype(&ohm_audio_start_loop) start_loop = nullptr;
  decltype(&ohm_audio_stop) stop = nullptr;
};

AudioModule& audio_module() {
  static AudioModule module;
  return module;
}

// Loads the module at the first sound: beside the program, else where it was
// built. Without it the program plays nothing, as without an audio device.
const AudioModule& load_audio_module() {
  // tried is set before the search, so a failed load is never retried at later sounds, and those
  // sounds return at once.
  static bool tried = false;
  AudioModule& module = audio_module();
  if (tried) return module;
  tried = true;
  QStringList places;
  if (QCoreApplication::instance())
    places << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(OHM_AUDIO_MODULE_NAME));
  places << QStringLiteral(OHM_AUDIO_MODULE);
  for (const QString& place : places) {
    if (!QFile::exists(place)) continue;
    // RTLD_NOW resolves every symbol now, so a broken module fails here rather than at the first
    // call.
    void* handle = dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    auto start = reinterpret_cast<decltype(&ohm_audio_start_loop)>(dlsym(handle, "ohm_audio_start_loop"));
    auto stop = reinterpret_cast<decltype(&ohm_audio_stop)>(dlsym(handle, "ohm_audio_stop"));
    // A module counts only with both entries; otherwise the search goes on to the next place.
    if (start && stop) {
      module.start_loop = start;
      module.stop = stop;
      break;
    }
  }
  return module;
}

// Stopping needs no module: without one nothing is playing.
void qt_stop() {
  if (audio_module().stop) audio_module().stop();
}

void qt_start_loop(std::string_view wave) {
  qt_stop();
  const std::optional<WaveSound> sound = parse_wave(wave);
  if (!sound || sound->samples.empty() || !QCoreApplication::instance()) return;
  const AudioModule& module = load_audio_module();
  if (!module.start_loop) return;
  module.start_loop(sound->format, sound->channels, sound->sample_rate, sound->bits_per_sample,
                    sound->samples.data(), static_cast<long long>(sound->samples.size()));
}

SoundOutput& output() {
  static SoundOutput current;
  return current;
}

}  // namespace

std::optional<WaveSound> parse_wave(std::string_view riff) {
  if (riff.size() < 12 || riff.substr(0, 4) != "RIFF" || riff.substr(8, 4) != "WAVE") return std::nullopt;
  WaveSound sound;
  bool have_format = false, have_data = false;
  size_t at = 12;
  while (at + 8 <= riff.size()) {
    const std::string_view id = riff.substr(at, 4);
    // The declared size may exceed what is present; available clamps it, so a data chunk claiming
    // 1,000 bytes with only 600 left yields 600 samples.
    const size_t size = little_endian(riff, at + 4, 4);
    const size_t body = at + 8;
    const size_t available = std::min(size, riff.size() - body);
    if (id == "fmt " && available >= 16) {
      sound.format = static_cast<int>(little_endian(riff, body, 2));
      sound.channels = static_cast<int>(little_endian(riff, body + 2, 2));
      sound.sample_rate = static_cast<int>(little_endian(riff, body + 4, 4));
      sound.bits_per_sample = static_cast<int>(little_endian(riff, body + 14, 2));
      have_format = true;
    } else if (id == "data") {
      // A data chunk cut short still plays what it holds.
      sound.samples = riff.substr(body, available);
      have_data = true;
    }
    // Chunk bodies are padded to an even length: a chunk of size 7 moves on by 8 + 7 + 1 = 16
    // bytes. A later chunk with the same id overwrites the earlier one.
    at = body + available + (size & 1);
  }
  if (!have_format || !have_data || sound.channels <= 0 || sound.sample_rate <= 0 ||
      (sound.format != 1 && sound.format != 3))
    return std::nullopt;
  return sound;
}

void install_sound_output(SoundOutput replacement) { output() = std::move(replacement); }

// Each function falls back separately, so a test may replace one of them only.
void start_sound_loop(std::string_view wave) {
  if (output().start_loop)
    output().start_loop(wave);
  else
    qt_start_loop(wave);
}

void stop_sound() {
  if (output().stop)
    output().stop();
  else
    qt_stop();
}

}  // namespace ohm
