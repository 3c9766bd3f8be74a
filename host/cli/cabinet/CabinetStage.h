// SPDX-License-Identifier: GPL-3.0-or-later
// The cabinet after the plug-in: convolves each output channel with its
// channel of the response (a mono response serves every channel; a stereo
// response on a mono output uses its left channel) and streams the result.
//
// Output sample n belongs to input sample n: the stage adds no delay of its
// own. Convolution works on whole partitions, so a call may return fewer
// frames than it was given; drain() returns the rest once the input has
// ended, followed by the response's tail (length - 1 frames) so the last
// notes ring out instead of being cut. A single-sample response is applied
// as a plain gain, without transforms, tail or buffering.
#pragma once

#include <memory>
#include <vector>

#include "host/cli/cabinet/CabinetResponse.h"
#include "host/cli/cabinet/Convolver.h"

namespace tamzor::cli {

struct ReadyFrames {
  const float* interleaved = nullptr;
  long frames = 0;
};

class CabinetStage {
public:
  // `largestBlock` bounds the frames given to one process() call.
  CabinetStage(const CabinetResponse& response, int channels, long largestBlock);

  // Takes interleaved frames of the head's output; returns the cabinet's
  // output frames that are complete, valid until the next call.
  ReadyFrames process(const float* interleaved, long frames);
  // After the last input: the remaining frames, the tail included, a piece
  // at a time; zero frames when everything has been returned.
  ReadyFrames drain();

  long long tailFrames() const { return tail; }

private:
  void convolvePartition();

  int channelCount;
  int partition = 0;
  long long tail = 0;
  std::vector<float> gains;                            // single-sample response
  std::vector<std::unique_ptr<Convolver>> convolvers;  // one per channel
  std::vector<std::vector<float>> gathered;            // input of the partition being filled
  std::vector<float> convolved;                        // one channel's output of a partition
  std::vector<float> ready;                            // interleaved output
  long filled = 0;
  long readyFrames = 0;
  long long framesIn = 0;
  long long framesOut = 0;
};

}  // namespace tamzor::cli
