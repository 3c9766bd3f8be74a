// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/render/RenderToFile.h"

#include <optional>

#include "host/cli/render/PendingOutputFile.h"
#include "host/cli/files/SoundFile.h"

namespace tamzor::cli {

// 1 gives "mono", 2 gives "stereo", and any other count gives, for example, "4 channels".
std::string channelsText(int channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + " channels";
}

Outcome<RenderReport> renderToFile(host::Plugin& plugin, FrameSource& source, const std::string& path,
                                   const OutputFormat& format, const RenderOptions& options, RenderSpectra* spectra,
                                   const std::string& headPath) {
  // The writer's rate is the option's rate truncated to whole hertz.
  const int rate = static_cast<int>(options.sampleRate);
  const int channels = renderedChannels(*plugin.effect());
  // Both pending outputs are created before any audio is rendered, so a bad path fails without
  // running the plug-in. On every early return their destructors remove the temporaries.
  Outcome<PendingOutputFile> file = PendingOutputFile::create(path);
  if (!file) return file.failure();
  Outcome<SoundFileWriter> writer = SoundFileWriter::open(*file, format, rate, channels);
  if (!writer) return writer.failure();
  std::optional<PendingOutputFile> headFile;
  std::optional<SoundFileWriter> headWriter;
  if (!headPath.empty()) {
    Outcome<PendingOutputFile> created = PendingOutputFile::create(headPath);
    if (!created) return created.failure();
    headFile.emplace(std::move(*created));
    Outcome<SoundFileWriter> opened = SoundFileWriter::open(*headFile, format, rate, channels);
    if (!opened) return opened.failure();
    headWriter.emplace(std::move(*opened));
  }
  RenderTaps taps;
  // The head tap is set only when a head path was given; otherwise renderBlocks writes the main
  // output alone.
  taps.head = headWriter ? &*headWriter : nullptr;
  taps.spectra = spectra;
  Outcome<RenderReport> report = renderBlocks(plugin, source, *writer, options, taps);
  // When the render fails, its failure is returned as is, and neither output is committed.
  if (!report) return report;
  if (Status finished = writer->finish()) return *finished;
  // The head output is finished and committed before the main one. A failure there returns before
  // the main commit, leaving its target untouched and its temporary removed.
  if (headWriter) {
    if (Status finished = headWriter->finish()) return *finished;
    if (Status committed = headFile->commit()) return *committed;
  }
  if (Status committed = file->commit()) return *committed;
  return report;
}

Status writeSoundFile(const std::string& path, const OutputFormat& format, int sampleRate, int channels,
                      const std::vector<float>& interleaved) {
  Outcome<PendingOutputFile> file = PendingOutputFile::create(path);
  if (!file) return file.failure();
  Outcome<SoundFileWriter> writer = SoundFileWriter::open(*file, format, sampleRate, channels);
  if (!writer) return writer.failure();
  // The frame count is the sample count divided by channels, so a trailing partial frame is not
  // written.
  if (Status written =
          writer->write(interleaved.data(), static_cast<long>(interleaved.size() / static_cast<std::size_t>(channels))))
    return written;
  if (Status finished = writer->finish()) return finished;
  // The commit comes only after finish has succeeded, so the target never receives a file the
  // writer did not complete.
  return file->commit();
}

}  // namespace tamzor::cli
