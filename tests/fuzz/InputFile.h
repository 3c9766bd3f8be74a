// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzz input as a file, for readers that take a path: the bytes are
// written to a file of the given name in a folder of the process's own,
// which goes when the process ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzHost.h"

namespace tamzor::fuzz {

class InputFile {
public:
  explicit InputFile(const std::string& name) {
    std::string pattern = folderBase() + "/tamzor-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "no folder for the input file");
    folder = pattern;
    filePath = folder + "/" + name;
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Writes the bytes; returns the file's path.
  const std::string& write(const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(filePath.c_str(), "wb");
    check(file != nullptr, "the input file cannot be written");
    check(std::fwrite(bytes, 1, size, file) == size, "the input file was not written whole");
    check(std::fclose(file) == 0, "the input file was not written whole");
    return filePath;
  }

  const std::string& path() const { return filePath; }

private:
  // TMPDIR, else shared memory where there is some (a file written and read
  // for every input costs less there), else /tmp.
  static std::string folderBase() {
    if (const char* base = std::getenv("TMPDIR"); base != nullptr && *base != '\0') return base;
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return "/tmp";
  }

  std::string folder;
  std::string filePath;
};

}  // namespace tamzor::fuzz
