/*
 * Writes and reads strings as records: a length of one, three or seven bytes, then the text.
 * Writing stores the bytes as given. Reading goes through RecordReader, whose methods all draw on
 * bytes(), which keeps count of what was consumed; next() also accepts records of UTF-16 text and
 * returns them as UTF-8.
 */
#include "model/archive_records.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quorlan {

namespace {

constexpr uint8_t kLongLength = 0xFF;
constexpr uint16_t kWideMarker = 0xFFFE;
constexpr uint16_t kLongerLength = 0xFFFF;
constexpr uint32_t kLongestLength = 0xFFFFFFFF;  // would announce a 64-bit length; never written

// Six bits go into each continuation byte and the rest into the lead byte: 0xE9 becomes C3 A9.
void appendUtf8(std::string& text, uint32_t code) {
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (code >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (code >> 18)));
    text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string utf16ToUtf8(const std::vector<uint8_t>& bytes) {
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string text;
  text.reserve(bytes.size() / 2);
  for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
    const uint32_t unit = bytes[k] | (static_cast<uint32_t>(bytes[k + 1]) << 8);
    // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. The extra step of k skips the second unit. A surrogate without its partner becomes
    // U+FFFD, and an odd last byte is dropped.
    if (unit >= 0xD800 && unit < 0xDC00 && k + 3 < bytes.size()) {
      const uint32_t low = bytes[k + 2] | (static_cast<uint32_t>(bytes[k + 3]) << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        k += 2;
        continue;
      }
    }
    appendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
  }
  return text;
}

}  // namespace

void appendRecord(std::string& bytes, std::string_view text) {
  const uint64_t size = text.size();
  // The limits leave the marker values free: 254 is the largest one-byte length, and 300 is
  // written as FF 2C 01. A length of 65534 would read as the wide marker, so it already takes the
  // four-byte form, FF FF FF FE FF 00 00.
  if (size < kLongLength) {
    bytes += static_cast<char>(size);
  } else if (size < kWideMarker) {
    bytes += static_cast<char>(kLongLength);
    bytes += static_cast<char>(size & 0xFF);
    bytes += static_cast<char>(size >> 8);
  } else {
    bytes += static_cast<char>(kLongLength);
    bytes.append(2, static_cast<char>(0xFF));
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((size >> shift) & 0xFF);
  }
  bytes += text;
}

void writeRecord(std::ostream& out, std::string_view text) {
  std::string bytes;
  appendRecord(bytes, text);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RecordReader::bytes(void* out, uint64_t count) {
  // Refused before the stream is touched; consumed_ advances only after a complete read.
  if (count > remaining()) return false;
  const auto got = in_.sgetn(static_cast<char*>(out), static_cast<std::streamsize>(count));
  if (got != static_cast<std::streamsize>(count)) return false;
  consumed_ += count;
  return true;
}

std::string RecordReader::raw(uint64_t count) {
  // Asking for more than remains gives just what remains; a failed read gives an empty string.
  std::string taken(static_cast<size_t>(std::min(count, remaining())), '\0');
  if (!bytes(taken.data(), taken.size())) taken.clear();
  return taken;
}

bool RecordReader::length(uint64_t& value, bool& wide) {
  uint8_t first = 0;
  if (!bytes(&first, 1)) return false;
  if (first < kLongLength) {
    value = first;
    return true;
  }
  std::array<uint8_t, 2> word{};
  if (!bytes(word.data(), 2)) return false;
  const uint16_t shortLength = static_cast<uint16_t>(word[0] | (word[1] << 8));
  // FF FE FF announces UTF-16 text and the real length follows, read by a second call. With wide
  // already set, the same value is taken as the plain length 65534, so the recursion goes one
  // level deep at most.
  if (shortLength == kWideMarker && !wide) {
    wide = true;
    return length(value, wide);
  }
  if (shortLength < kLongerLength) {
    value = shortLength;
    return true;
  }
  std::array<uint8_t, 4> dword{};
  if (!bytes(dword.data(), 4)) return false;
  const uint32_t longLength = dword[0] | (static_cast<uint32_t>(dword[1]) << 8) |
                              (static_cast<uint32_t>(dword[2]) << 16) |
                              (static_cast<uint32_t>(dword[3]) << 24);
  if (longLength == kLongestLength) return false;
  value = longLength;
  return true;
}

bool RecordReader::next(std::string& text) {
  uint64_t count = 0;
  bool wide = false;
  if (!length(count, wide)) return false;
  // A wide record's length counts 16-bit units, two bytes each; the product fits easily in 64
  // bits, as length() gives less than 2^32.
  const uint64_t byteCount = wide ? count * 2 : count;
  if (byteCount > remaining()) return false;  // before allocating: the bytes must be there
  if (!wide) {
    text.resize(static_cast<size_t>(byteCount));
    return bytes(text.data(), byteCount);
  }
  std::vector<uint8_t> units(static_cast<size_t>(byteCount));
  if (!bytes(units.data(), byteCount)) return false;
  text = utf16ToUtf8(units);
  return true;
}

}  // namespace quorlan
