// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files for the tests of the LV2 bundle in Debian's tools:
//   lv2-test-wav signal OUT.wav RATE   a stereo 32-bit float test signal
//   lv2-test-wav same A B              exit 0 when both hold the same samples,
//                                      bit for bit (headers aside)
//   lv2-test-wav close A B FRAME LIMIT exit 0 when, from frame FRAME on, the
//                                      rms of A - B is below LIMIT times B's
//   lv2-test-wav sound A               exit 0 when every sample is a number
//                                      within -1..1
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/TestSignals.h"

namespace {

// Resets `info` so libsndfile reads the format from the file, then reads every frame as
// interleaved floats. Returns true only when the full frame count was read. An open failure prints
// libsndfile's last error and returns false.
bool readAll(const char* path, SF_INFO& info, std::vector<float>& samples) {
  info = {};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot read %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  // One float per channel per frame: a stereo file of 1000 frames needs 2000 floats.
  samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return read == info.frames;
}

// The left channel is the plucked-string signal and the right is the same signal reversed at half
// level, so a mix-up of the two channels shows. Returns 0, or 2 when the file cannot be opened or
// fully written.
int writeSignal(const char* path, int rate) {
  const std::vector<float> left = tamzor::testsignal::pluckedString(rate, 0.5);
  std::vector<float> frames(left.size() * 2);
  for (std::size_t i = 0; i < left.size(); ++i) {
    frames[2 * i] = left[i];
    // With four samples, frame 0's right sample is 0.5 × left[3] and frame 3's is 0.5 × left[0].
    frames[2 * i + 1] = 0.5f * left[left.size() - 1 - i];
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (file == nullptr) return 2;
  const bool written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(left.size())) ==
                       static_cast<sf_count_t>(left.size());
  // The file is closed even after a short write, and success needs both the write and the close.
  return sf_close(file) == 0 && written ? 0 : 2;
}

// Exit code 2 means a read failed, 1 means different channels, rate or length or a differing
// sample, and 0 means equal.
int compare(const char* a, const char* b) {
  SF_INFO infoA, infoB;
  std::vector<float> samplesA, samplesB;
  if (!readAll(a, infoA, samplesA) || !readAll(b, infoB, samplesB)) return 2;
  if (infoA.channels != infoB.channels || infoA.samplerate != infoB.samplerate || samplesA.size() != samplesB.size()) {
    std::fprintf(stderr, "%s and %s differ in shape\n", a, b);
    return 1;
  }
  for (std::size_t i = 0; i < samplesA.size(); ++i) {
    // The comparison is of bit patterns, not values: 0.0 and -0.0 count as different, and two
    // identical NaNs count as the same.
    if (std::memcmp(&samplesA[i], &samplesB[i], sizeof(float)) != 0) {
      std::fprintf(stderr, "%s and %s differ first at sample %zu: %.9g, %.9g\n", a, b, i,
                   static_cast<double>(samplesA[i]), static_cast<double>(samplesB[i]));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int compareFrom(const char* a, const char* b, long from, double limit) {
  SF_INFO infoA, infoB;
  std::vector<float> samplesA, samplesB;
  if (!readAll(a, infoA, samplesA) || !readAll(b, infoB, samplesB)) return 2;
  // The sample index of frame `from` in interleaved data: frame 100 of a stereo file starts at
  // sample 200.
  const std::size_t start = static_cast<std::size_t>(from) * static_cast<std::size_t>(infoA.channels);
  if (infoA.channels != infoB.channels || samplesA.size() != samplesB.size() || start >= samplesA.size()) {
    std::fprintf(stderr, "%s and %s differ in shape, or are shorter than %ld frames\n", a, b, from);
    return 1;
  }
  double difference = 0.0, level = 0.0;
  for (std::size_t i = start; i < samplesA.size(); ++i) {
    const double d = static_cast<double>(samplesA[i]) - static_cast<double>(samplesB[i]);
    difference += d * d;
    level += static_cast<double>(samplesB[i]) * static_cast<double>(samplesB[i]);
  }
  // This is the rms of A − B relative to B's rms. For example, a squared difference of 0.01
  // against a level of 1.0 gives 0.1. A silent B gives 1.0 and always fails.
  const double relative = level > 0.0 ? std::sqrt(difference / level) : 1.0;
  std::printf("from frame %ld: relative rms difference %.3g (limit %.3g)\n", from, relative, limit);
  return level > 0.0 && relative < limit ? 0 : 1;
}

int checkSound(const char* path) {
  SF_INFO info;
  std::vector<float> samples;
  if (!readAll(path, info, samples)) return 2;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Written as a negated `<=` so that NaN, for which every comparison is false, fails as well as
    // infinities and values beyond ±1.
    if (!(std::fabs(samples[i]) <= 1.0f)) {
      // The interleaved index splits into frame and channel: index 5 of a stereo file is frame 2,
      // channel 1.
      std::fprintf(stderr, "%s: sample %zu of channel %zu is %.9g\n", path, i / static_cast<std::size_t>(info.channels),
                   i % static_cast<std::size_t>(info.channels), static_cast<double>(samples[i]));
      return 1;
    }
  }
  return 0;
}

// The argument count must match the command exactly, or the usage is printed with exit code 2.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "signal") == 0) return writeSignal(argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "same") == 0) return compare(argv[2], argv[3]);
  if (argc == 6 && std::strcmp(argv[1], "close") == 0)
    return compareFrom(argv[2], argv[3], std::atol(argv[4]), std::atof(argv[5]));
  if (argc == 3 && std::strcmp(argv[1], "sound") == 0) return checkSound(argv[2]);
  std::fprintf(stderr, "usage: lv2-test-wav signal OUT.wav RATE | same A B | close A B FRAME LIMIT | sound A\n");
  return 2;
}
