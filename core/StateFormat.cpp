// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StateFormat.h"

namespace tamzor::core {

namespace {

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Reads four little-endian bytes starting at `at`; the caller must ensure at + 4 does not exceed
// the size.
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The four characters of an ID, first character first.
std::uint32_t idBytes(std::int32_t uniqueId) {
  const auto id = static_cast<std::uint32_t>(uniqueId);
  // Swaps the byte order so that put32 writes the ID's most significant byte, its first character,
  // first.
  return ((id >> 24) & 0xFFu) | ((id >> 8) & 0xFF00u) | ((id << 8) & 0xFF0000u) | ((id << 24) & 0xFF000000u);
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  // Standard reflected CRC-32: all-ones start, polynomial 0xEDB88320, final inversion. Empty input
  // gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<std::uint8_t> encodeState(std::int32_t uniqueId, std::uint32_t program,
                                      std::span<const std::uint8_t> chunk) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kStateHeaderSize + chunk.size());
  // Header words in order: ID at offset 0, version at 4, program at 8, chunk size at 12, CRC at
  // 16, followed by the chunk.
  put32(bytes, idBytes(uniqueId));
  put32(bytes, kStateVersion);
  put32(bytes, program);
  put32(bytes, static_cast<std::uint32_t>(chunk.size()));
  put32(bytes, crc32(chunk));
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return bytes;
}

bool decodeState(std::span<const std::uint8_t> bytes, std::int32_t uniqueId, SavedState& state) {
  if (bytes.size() < kStateHeaderSize) return false;
  if (get32(bytes, 0) != idBytes(uniqueId) || get32(bytes, 4) != kStateVersion) return false;
  const std::uint32_t size = get32(bytes, 12);
  // The stated size must cover exactly the bytes after the header, so trailing data is refused.
  if (size != bytes.size() - kStateHeaderSize) return false;
  const std::span<const std::uint8_t> chunk = bytes.subspan(kStateHeaderSize);
  if (crc32(chunk) != get32(bytes, 16)) return false;
  state.program = get32(bytes, 8);
  // State is written only after every check passes. Its chunk points into `bytes`, which must
  // outlive it.
  state.chunk = chunk;
  return true;
}

}  // namespace tamzor::core
