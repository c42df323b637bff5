/*
 * Decodes, checks and converts UTF-8, with UTF-16 and UTF-32 as the other forms. decode_one is the
 * single strict decoder that every function uses. When it rejects a sequence, invalid_length
 * decides how many bytes one U+FFFD stands for, so all the lossy conversions replace the same
 * spans.
 */
#include "text/utf.hpp"

#include <cstdint>

namespace lumbex {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one scalar value at `pos`; returns its length, or 0 for an ill-formed sequence
// (in which case the caller skips one maximal invalid subpart).
std::size_t decode_one(std::string_view s, std::size_t pos, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  // lo and hi bound only the second byte; every later byte must be 0x80–0xBF. Leads 0xC0, 0xC1 and
  // 0xF5 and above fall to the final else, because they could only start overlong forms or values
  // above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    // A second byte of at least 0xA0 after 0xE0 rules out overlong three-byte forms, and at most
    // 0x9F after 0xED rules out the surrogates U+D800–U+DFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    // A second byte of at least 0x90 after 0xF0 rules out overlong four-byte forms, and at most
    // 0x8F after 0xF4 caps the value at U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input is ill-formed.
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
    // Example E2 82 AC: cp starts at 0x2, becomes (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) |
    // 0x2C = 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  out = cp;
  return len;
}

// Length of the maximal invalid subpart at `pos` (at least 1), per the Unicode recommendation.
std::size_t invalid_length(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  // Lead bytes that cannot start a sequence (0x80–0xC1, 0xF5–0xFF) count as a one-byte invalid
  // part.
  std::size_t need = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 1;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 == 0xE0) lo = 0xA0;
  if (b0 == 0xED) hi = 0x9F;
  if (b0 == 0xF0) lo = 0x90;
  if (b0 == 0xF4) hi = 0x8F;
  std::size_t i = 1;
  // Stops at the first byte out of range or at the end of the input. For E2 82 41 this returns 2,
  // so E2 82 becomes one U+FFFD and 41 is then decoded on its own.
  for (; i < need && pos + i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) break;
  }
  return i;
}

} // namespace

void append_utf8(std::string& out, char32_t cp) {
  // Example U+00E9: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | 0x29 = 0xA9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII bytes skip decode_one.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const auto n = decode_one(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::u16string utf8_to_utf16z(std::string_view text) {
  std::u16string out;
  // The + 1 makes room for the terminating NUL.
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    auto n = decode_one(text, i, cp);
    if (n == 0) {
      cp = replacement;
      n = invalid_length(text, i);
    }
    i += n;
    // Example U+1F600: 0xF600 after the subtraction gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
    // 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  // The NUL is appended even for empty input, which gives a string of one NUL unit.
  out.push_back(u'\0');
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // The pair is combined and its low unit skipped by the extra ++i.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        // A high surrogate that is not followed by a low one becomes U+FFFD, and the next unit is
        // handled in the next iteration.
        cp = replacement;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = replacement;
    }
    append_utf8(out, cp);
  }
  return out;
}

std::string make_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp;
    const auto n = decode_one(bytes, i, cp);
    if (n == 0) {
      append_utf8(out, replacement);
      i += invalid_length(bytes, i);
    } else {
      // Well-formed sequences are copied byte for byte rather than re-encoded.
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::u32string utf8_to_utf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const auto n = decode_one(text, i, cp);
    if (n == 0) {
      out.push_back(replacement);
      i += invalid_length(text, i);
    } else {
      out.push_back(cp);
      i += n;
    }
  }
  return out;
}

} // namespace lumbex
