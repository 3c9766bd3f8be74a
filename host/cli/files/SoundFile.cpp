// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/files/SoundFile.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "host/cli/render/PendingOutputFile.h"

namespace tamzor::cli {

namespace {

// libsndfile's messages end with a full stop; ours do not.
std::string sndfileError(SNDFILE* handle) {
  // With a null handle sf_strerror gives the message of the last failed open, with a handle that
  // file's last error; any trailing run of dots, spaces and newlines is stripped.
  std::string text = sf_strerror(handle);
  while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Names only the major type, masking off subtype and endianness bits; if libsndfile has no
// information for it, the text is "sound file".
std::string majorFormatName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) return info.name;
  return "sound file";
}

// A failed open leaves its message in one buffer for the whole process:
// opens run one at a time so that each reads its own (batches open files on
// several threads).
std::mutex openMutex;

}  // namespace

// Deleter for SoundFileHandle; unique_ptr calls it only for a non-null handle.
void SoundFileCloser::operator()(sf_private_tag* handle) const { sf_close(handle); }

Outcome<SoundFileReader> SoundFileReader::open(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0)
    return fileFailure("cannot read " + quoted(path) + ": " + systemErrorText(errno));
  if (S_ISDIR(status.st_mode)) return fileFailure("cannot read " + quoted(path) + ": it is a directory");
  SF_INFO info{};
  // On a failed open the return happens with the lock still held, so sndfileError(nullptr) reads
  // this open's message before another thread can replace it; the lock is released at scope exit.
  std::unique_lock lock(openMutex);
  SNDFILE* raw = sf_open(path.c_str(), SFM_READ, &info);
  if (raw == nullptr) return fileFailure("cannot read " + quoted(path) + ": " + sndfileError(nullptr));
  lock.unlock();
  SoundFileReader reader;
  reader.handle.reset(raw);
  reader.filePath = path;
  reader.channelCount = info.channels;
  reader.rate = info.samplerate;
  reader.format = info.format;
  reader.frameCount = info.frames;
  // The rate is checked after the reader owns the handle, so returning this failure closes the
  // file.
  if (info.samplerate <= 0) return fileFailure(quoted(path) + " has no valid sample rate");
  return reader;
}

std::string SoundFileReader::formatDescription() const { return majorFormatName(format); }

Outcome<long> SoundFileReader::read(float* interleaved, long frames) {
  const sf_count_t got = sf_readf_float(handle.get(), interleaved, frames);
  // A short read on its own is the normal end of the file; only a negative count, or a short read
  // with an error set, is a failure.
  if (got < 0 || (got < frames && sf_error(handle.get()) != SF_ERR_NO_ERROR))
    return fileFailure("cannot read " + quoted(filePath) + ": " + sndfileError(handle.get()));
  return static_cast<long>(got);
}

Outcome<SoundFileWriter> SoundFileWriter::open(PendingOutputFile& file, const OutputFormat& format, int sampleRate,
                                               int channels) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format.sndfileFormat;
  // Combinations libsndfile cannot write, such as a rate or channel count the format does not
  // support, are refused here before anything reaches the descriptor.
  if (!sf_format_check(&info))
    return fileFailure("cannot write " + quoted(file.target()) + " as " + format.description + " at " +
                       std::to_string(sampleRate) + " Hz");
  std::unique_lock lock(openMutex);
  // SF_FALSE keeps libsndfile from closing the descriptor, which stays with the PendingOutputFile.
  SNDFILE* raw = sf_open_fd(file.descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (raw == nullptr) return fileFailure("cannot write " + quoted(file.target()) + ": " + sndfileError(nullptr));
  lock.unlock();
  SoundFileWriter writer;
  writer.handle.reset(raw);
  writer.target = file.target();
  // With clipping on, floats beyond full scale saturate in integer output instead of wrapping.
  if (format.integerSamples) sf_command(raw, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return writer;
}

Status SoundFileWriter::write(const float* interleaved, long frames) {
  if (sf_writef_float(handle.get(), interleaved, frames) != frames)
    return fileFailure("cannot write " + quoted(target) + ": " + sndfileError(handle.get()));
  return std::nullopt;
}

Status SoundFileWriter::finish() {
  // The handle is released first so that the closer does not close it a second time; a later
  // finish finds null and succeeds.
  SNDFILE* raw = handle.release();
  if (raw != nullptr && sf_close(raw) != 0) return fileFailure("cannot write " + quoted(target) + ": write error");
  return std::nullopt;
}

}  // namespace tamzor::cli
