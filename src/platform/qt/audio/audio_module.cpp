/*
 * Plays a block of PCM samples in an endless loop through Qt's default audio output, behind two C
 * entry points the program finds by name. ohm_audio_start_loop copies the samples into a
 * LoopingSamples device, and a QAudioSink pulls from that device. Both objects live in one
 * process-wide QtLoop, and every start first calls ohm_audio_stop, so at most one loop plays at a
 * time.
 */
#include "platform/qt/audio/audio_module.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Hands the samples to the audio sink again and again, without end.
class LoopingSamples : public QIODevice {
 public:
  explicit LoopingSamples(QByteArray samples) : samples_(std::move(samples)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return samples_.size() + QIODevice::bytesAvailable(); }

 protected:
  // Fills the whole request by wrapping around. With 1000 bytes of samples, at_ at 900 and
  // max_size 300, it copies 100 bytes, wraps at_ to 0, then copies 200 more and leaves at_ at 200.
  // Empty samples give 0, which also keeps the modulo below from dividing by zero.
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

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void ohm_audio_stop() {
  QtLoop& loop = qt_loop();
  if (loop.sink) loop.sink->stop();
  // The sink is reset before the samples because it reads from that device through a raw pointer.
  loop.sink.reset();
  loop.samples.reset();
}

__attribute__((visibility("default"))) void ohm_audio_start_loop(int sample_format, int channels, int sample_rate,
                                                                  int bits_per_sample, const char* samples,
                                                                  long long size) {
  ohm_audio_stop();
  if (size <= 0 || !QCoreApplication::instance()) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(sample_rate);
  format.setChannelCount(channels);
  // Only these four pairs are mapped; any other format or width returns with nothing playing.
  if (sample_format == 3 && bits_per_sample == 32)
    format.setSampleFormat(QAudioFormat::Float);
  else if (sample_format == 1 && bits_per_sample == 8)
    format.setSampleFormat(QAudioFormat::UInt8);
  else if (sample_format == 1 && bits_per_sample == 16)
    format.setSampleFormat(QAudioFormat::Int16);
  else if (sample_format == 1 && bits_per_sample == 32)
    format.setSampleFormat(QAudioFormat::Int32);
  else
    return;
  if (!device.isFormatSupported(format)) return;
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    // The sink must go before the application object that it depends on.
    qAddPostRoutine(ohm_audio_stop);
    cleanup_registered = true;
  }
  QtLoop& loop = qt_loop();
  loop.samples = std::make_unique<LoopingSamples>(QByteArray(samples, static_cast<qsizetype>(size)));
  loop.samples->open(QIODevice::ReadOnly);
  loop.sink = std::make_unique<QAudioSink>(device, format);
  loop.sink->start(loop.samples.get());
}

}
