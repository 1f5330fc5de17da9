#include "platform/qt/sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ohm {

namespace {

std::uint32_t little_endian(std::string_view bytes, size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Hands the samples to the audio sink again and again, without end.
class LoopingSamples : public QIODevice {
 public:
  explicit LoopingSamples(QByteArray samples) : samples_(std::move(samples)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return samples_.size() + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 max_size) override {
    if (samples_.isEmpty()) return 0;
    qint64 done = 0;
    while (done < max_size) {
      const qint64 chunk = std::min(max_size - done, samples_.size() - at_);
      std::memcpy(data + done, samples_.constData() + at_, static_cast<size_t>(chunk));
      done += chunk;
      at_ = (at_ + chunk) % samples_.size();
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray samples_;
  qint64 at_ = 0;
};

struct QtLoop {
  std::unique_ptr<LoopingSamples> samples;
  std::unique_ptr<QAudioSink> sink;
};

QtLoop& qt_loop() {
  static QtLoop loop;
  return loop;
}

void qt_stop() {
  QtLoop& loop = qt_loop();
  if (loop.sink) loop.sink->stop();
  loop.sink.reset();
  loop.samples.reset();
}

void qt_start_loop(std::string_view wave) {
  qt_stop();
  const std::optional<WaveSound> sound = parse_wave(wave);
  if (!sound || sound->samples.empty() || !QCoreApplication::instance()) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(sound->sample_rate);
  format.setChannelCount(sound->channels);
  if (sound->format == 3 && sound->bits_per_sample == 32)
    format.setSampleFormat(QAudioFormat::Float);
  else if (sound->format == 1 && sound->bits_per_sample == 8)
    format.setSampleFormat(QAudioFormat::UInt8);
  else if (sound->format == 1 && sound->bits_per_sample == 16)
    format.setSampleFormat(QAudioFormat::Int16);
  else if (sound->format == 1 && sound->bits_per_sample == 32)
    format.setSampleFormat(QAudioFormat::Int32);
  else
    return;
  if (!device.isFormatSupported(format)) return;
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    // The sink must go before the application object that it depends on.
    qAddPostRoutine(qt_stop);
    cleanup_registered = true;
  }
  QtLoop& loop = qt_loop();
  loop.samples = std::make_unique<LoopingSamples>(
      QByteArray(sound->samples.data(), static_cast<qsizetype>(sound->samples.size())));
  loop.samples->open(QIODevice::ReadOnly);
  loop.sink = std::make_unique<QAudioSink>(device, format);
  loop.sink->start(loop.samples.get());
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
    at = body + available + (size & 1);
  }
  if (!have_format || !have_data || sound.channels <= 0 || sound.sample_rate <= 0 ||
      (sound.format != 1 && sound.format != 3))
    return std::nullopt;
  return sound;
}

void install_sound_output(SoundOutput replacement) { output() = std::move(replacement); }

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
