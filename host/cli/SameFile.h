// Whether two paths name the same existing file: the same path written
// differently, a hard link or a symbolic link to it.
#pragma once

#include <string>

namespace tamzor::cli {

// True when both paths exist and resolve (through symbolic links) to one file,
// by device and inode. A path that does not exist names no file yet.
bool isSameFile(const std::string& first, const std::string& second);

}  // namespace tamzor::cli
