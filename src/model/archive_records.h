// The length-prefixed text records that document files are made of.
//
// A record is a length prefix followed by the characters:
//   length < 255:            1 byte
//   length < 0xFFFE:         255, 16-bit little-endian length
//   otherwise:               255, 0xFFFF, 32-bit little-endian length
// A prefix of 255 and 0xFFFE marks a text of 16-bit (UTF-16LE) characters; another
// length prefix, counted in characters, follows. Such texts are read as UTF-8.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace quorlan {

// Writes `text` as one record of 8-bit characters in the shortest prefix form.
void writeRecord(std::ostream& out, std::string_view text);
// The same record appended to `bytes`, for writers that buffer many records.
void appendRecord(std::string& bytes, std::string_view text);

// Reads records from a stream buffer that holds `size` more bytes. Knowing the
// size lets every length, and every count the caller reads, be checked against
// the bytes that are really there before anything is allocated.
class RecordReader {
 public:
  RecordReader(std::streambuf& in, uint64_t size) : in_(in), size_(size) {}

  // The next record's text; false when the input ends inside the record or its
  // prefix is malformed.
  bool next(std::string& text);

  // Up to `count` raw bytes, fewer where the input ends: for a block that is
  // recognised by its leading bytes.
  std::string raw(uint64_t count);

  // Bytes not yet read; every further record takes at least one.
  uint64_t remaining() const { return size_ - consumed_; }

 private:
  bool bytes(void* out, uint64_t count);
  bool length(uint64_t& value, bool& wide);

  std::streambuf& in_;
  uint64_t size_;
  uint64_t consumed_ = 0;
};

}  // namespace quorlan
