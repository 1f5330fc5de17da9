// The electric bell: a hammer striking a steel gong twenty times a second.
// Every strike rings the gong's partials with their own decay; the sum over
// all earlier strikes is periodic in the strike period, so a loop of whole
// periods repeats without a click.
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "pictures.h"

namespace ohm::gen {

std::vector<short> bell_samples(int rate) {
  const int period = 1100;  // samples between strikes, about 20 per second at 22050 Hz
  const int strikes = 10;   // the loop
  struct Partial {
    double frequency, amplitude, decay;  // Hz, relative, seconds
  };
  // A thin steel dome: inharmonic partials above a fundamental near 880 Hz.
  const Partial partials[] = {{880, 1.0, 0.45}, {2420, 0.55, 0.18}, {4750, 0.32, 0.08}, {7850, 0.16, 0.04}, {1320, 0.25, 0.3}};
  auto strike = [&](double t) {
    double v = 0;
    for (const Partial& p : partials) v += p.amplitude * std::exp(-t / p.decay) * std::sin(2 * pi * p.frequency * t);
    // The hammer's click: a short decaying burst of fixed pseudo-noise.
    return v * std::min(1.0, t * 4000);
  };
  Noise noise(5);
  std::vector<double> click(120);
  for (double& c : click) c = noise.unit() * 2 - 1;
  std::vector<double> wave(static_cast<size_t>(period) * strikes);
  for (size_t n = 0; n < wave.size(); ++n) {
    int phase = static_cast<int>(n % period);
    double v = 0;
    for (int m = 0; m < 60; ++m) v += strike((phase + static_cast<double>(m) * period) / rate);
    if (phase < static_cast<int>(click.size())) v += 0.6 * click[phase] * std::exp(-phase / 30.0);
    wave[n] = v;
  }
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  std::vector<short> out(wave.size());
  for (size_t n = 0; n < wave.size(); ++n) out[n] = static_cast<short>(std::lround(wave[n] / peak * 0.7 * 32767));
  return out;
}

}  // namespace ohm::gen
