#pragma once
// PNG files built in memory, chunk by chunk: the small grey image that the decoder must read
// whatever it tolerates around it, and the damaged or misordered files it must refuse.
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumbex::testing {

using Bytes = std::vector<std::uint8_t>;

// Writes the value as four big-endian bytes from `at` on.
inline void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

inline void put32(Bytes& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  put32(out.data() + out.size() - 4, value);
}

// One chunk with its length and CRC. Written into a buffer of its final size, since GCC 12
// mistakes growing a vector by inserts here for an overflow.
inline Bytes chunk(const char* type, const Bytes& data) {
  Bytes out(data.size() + 12);
  put32(out.data(), static_cast<std::uint32_t>(data.size()));
  for (std::size_t i = 0; i < 4; ++i)
    out[4 + i] = static_cast<std::uint8_t>(type[i]);
  for (std::size_t i = 0; i < data.size(); ++i)
    out[8 + i] = data[i];
  put32(out.data() + 8 + data.size(),
        static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4))));
  return out;
}

inline Bytes png_of(std::initializer_list<Bytes> chunks) {
  Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const Bytes& c : chunks)
    out.insert(out.end(), c.begin(), c.end());
  return out;
}

inline Bytes ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                  std::uint8_t interlace = 0) {
  Bytes data;
  put32(data, width);
  put32(data, height);
  data.insert(data.end(), {depth, colour, 0, 0, interlace});
  return chunk("IHDR", data);
}

inline Bytes zlib_of(const Bytes& raw) {
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(length);
  compress(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(length);
  return out;
}

inline Bytes with_last_byte_flipped(Bytes bytes) {
  bytes.back() ^= 0x01;
  return bytes;
}

// A 2 x 2 8-bit grey image, grey 10, 20 / 30, 40: its filtered rows, compressed.
inline const Bytes ROWS{0, 10, 20, 0, 30, 40};
inline const Bytes GREY_2X2{10, 20, 30, 40};

// Files that decode to GREY_2X2 although they hold more than the image or bend the format.
inline std::vector<Bytes> tolerated_cases() {
  const Bytes z = zlib_of(ROWS);
  Bytes split{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const Bytes head = ihdr(2, 2, 8, 0);
  split.insert(split.end(), head.begin(), head.end());
  for (std::uint8_t byte : z) {
    const Bytes one = chunk("IDAT", {byte});
    split.insert(split.end(), one.begin(), one.end());
  }
  const Bytes end = chunk("IEND", {});
  split.insert(split.end(), end.begin(), end.end());
  Bytes trailing = png_of({ihdr(2, 2, 8, 0), chunk("IDAT", z), chunk("IEND", {})});
  trailing.insert(trailing.end(), {1, 2, 3});
  Bytes extra_rows = ROWS;
  extra_rows.insert(extra_rows.end(), {0, 0, 0, 0, 0, 0});
  return {
      // An unknown ancillary chunk is skipped unread, its CRC included.
      png_of({ihdr(2, 2, 8, 0), with_last_byte_flipped(chunk("teXt", {1, 2, 3})), chunk("IDAT", z), chunk("IEND", {})}),
      split,
      trailing,
      // Inflated data beyond the last row.
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", zlib_of(extra_rows)), chunk("IEND", {})}),
      // The zlib checksum is not read: the chunk CRCs guard the data.
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", with_last_byte_flipped(z)), chunk("IEND", {})}),
      // A palette on a grey image is only a suggestion.
      png_of({ihdr(2, 2, 8, 0), chunk("PLTE", {1, 2, 3}), chunk("IDAT", z), chunk("IEND", {})}),
  };
}

// Damaged, misordered or invalid files, each refused as undecodable.
inline std::vector<Bytes> refused_cases() {
  const Bytes z = zlib_of(ROWS);
  const Bytes idat = chunk("IDAT", z);
  const Bytes iend = chunk("IEND", {});
  const Bytes plte = chunk("PLTE", {0, 0, 0, 255, 255, 255});
  const Bytes palette_rows = zlib_of({0, 0, 1, 0, 1, 0});
  return {
      png_of({ihdr(2, 2, 8, 0), with_last_byte_flipped(idat), iend}),                   // IDAT CRC
      png_of({with_last_byte_flipped(ihdr(2, 2, 8, 0)), idat, iend}),                   // IHDR CRC
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", Bytes{0x78, 0x9D, 0x01}), iend}),         // zlib header check bits
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", Bytes{0x79, 0x9C, 0x01}), iend}),         // not deflate
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", Bytes(z.begin(), z.end() - 6)), iend}),   // stream cut short
      png_of({chunk("teXt", {1}), ihdr(2, 2, 8, 0), idat, iend}),                       // IHDR not first
      png_of({ihdr(2, 2, 8, 0), ihdr(2, 2, 8, 0), idat, iend}),                         // two IHDR
      png_of({ihdr(2, 2, 8, 0), idat}),                                                 // no IEND
      png_of({ihdr(2, 2, 8, 0), iend}),                                                 // no IDAT
      png_of({ihdr(2, 2, 8, 0), chunk("ABCD", {}), idat, iend}),                        // unknown critical chunk
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", zlib_of({0, 10, 20, 5, 30, 40})), iend}), // filter type 5
      png_of({ihdr(2, 2, 8, 0), chunk("IDAT", zlib_of({0, 10, 20})), iend}),            // a row missing
      png_of({ihdr(2, 2, 8, 0, 2), idat, iend}),                                        // interlace method 2
      png_of({ihdr(0, 2, 8, 0), idat, iend}),                                           // no columns
      png_of({ihdr(2, 2, 4, 2), idat, iend}),                                           // RGB of 4 bits
      png_of({ihdr(2, 2, 16, 3), idat, iend}),                                          // palette of 16 bits
      png_of({ihdr(2, 2, 8, 3), chunk("IDAT", palette_rows), iend}),                    // palette missing
      png_of({ihdr(2, 2, 8, 3), plte, plte, chunk("IDAT", palette_rows), iend}),        // two palettes
      png_of({ihdr(2, 2, 8, 3), chunk("PLTE", {0, 0, 0, 255}), chunk("IDAT", palette_rows), iend}),
      png_of({ihdr(2, 2, 8, 3), chunk("IDAT", palette_rows), plte, iend}), // PLTE after IDAT
      png_of({ihdr(2, 2, 8, 3), chunk("tRNS", {0}), plte, chunk("IDAT", palette_rows), iend}),
      png_of({ihdr(2, 2, 8, 3), plte, chunk("tRNS", {0, 0, 0}), chunk("IDAT", palette_rows), iend}),
      png_of({ihdr(2, 2, 8, 0), idat, chunk("tRNS", {0, 0}), iend}),             // tRNS after IDAT
      png_of({ihdr(2, 2, 8, 0), chunk("tRNS", {0}), idat, iend}),                // grey tRNS of 1 byte
      png_of({ihdr(2, 2, 8, 6), chunk("tRNS", {0, 0, 0, 0, 0, 0}), idat, iend}), // tRNS beside alpha
      png_of({ihdr(2, 2, 8, 0), chunk("tRNS", {0, 0}), chunk("tRNS", {0, 0}), idat, iend}),
  };
}

} // namespace lumbex::testing
