// Streaming PNG decoder. It reproduces, byte for byte, the grey image that the image library's
// whole-image decode (stb_image) followed by our conversion gives: 16-bit samples cut to their
// high byte, grey of 1, 2 and 4 bits scaled to 0..255, a tRNS colour fully transparent, palette
// entries with their tRNS alpha, then luma (299 R + 587 G + 114 B) ÷ 1000 blended over white by
// the alpha. It exists for the memory bound of a label: the library unpacks the whole image at
// its full channel count before anything is converted (a 4000 × 4000 RGBA file of 700 KB took
// 126 MiB), while this decoder inflates the IDAT stream piece by piece, unfilters one row at a
// time next to the previous one and writes each row straight into the grey image, so it holds
// only the file, the grey image (one byte per pixel), a window of inflated data and two rows.
// Unlike the library it checks the CRC of every chunk it reads and refuses chunks out of order,
// so damaged files fail instead of decoding to noise.
// Where the memory bound allows (whole_inflate_limit), the IDAT data is gathered and inflated in
// one piece with libdeflate, several times faster than zlib on these long runs of short repeats;
// a stream that libdeflate refuses, or that holds more data than the rows need, is then streamed
// through zlib after all, so both ways give the same image and the same refusals. The working
// buffers are kept per thread for the next image, within the same bound.

#include "printer/goruntu/png_decoder.hpp"

#include "printer/goruntu/png_rows.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace lumbex {

namespace {

constexpr std::size_t signature_size = 8;
// Inflated data is produced into a window this large (at least two rows), so that zlib is
// called seldom and copies little into its own history.
constexpr std::size_t window_size = 256 * 1024;

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

constexpr std::uint32_t chunk_type(const char (&name)[5]) {
  return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
         (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

// One pass of the image: all of it, or one of the seven Adam7 passes, as its own small image
// whose pixels sit at (x0 + i·dx, y0 + j·dy).
struct Pass {
  std::uint32_t x0, y0, dx, dy;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t row_bytes = 0; // without the filter byte
};

std::vector<Pass> passes_of(const PngHeader& header) {
  static constexpr Pass ADAM7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<Pass> passes;
  const auto add = [&](Pass pass) {
    if (header.width <= pass.x0 || header.height <= pass.y0) return; // an empty pass has no rows
    pass.width = (header.width - pass.x0 + pass.dx - 1) / pass.dx;
    pass.height = (header.height - pass.y0 + pass.dy - 1) / pass.dy;
    pass.row_bytes = (std::size_t{pass.width} * header.pixel_bits() + 7) / 8;
    passes.push_back(pass);
  };
  if (header.interlaced) {
    for (const Pass& pass : ADAM7)
      add(pass);
  } else {
    add({0, 0, 1, 1});
  }
  return passes;
}

// Whether a colour type allows a bit depth.
bool valid_depth(std::uint8_t colour_type, std::uint8_t depth) {
  switch (colour_type) {
  case 0:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  case 3:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
  case 2:
  case 4:
  case 6:
    return depth == 8 || depth == 16;
  default:
    return false;
  }
}

// Bytes that are written before they are read: allocated without being cleared.
class UninitBuffer {
public:
  std::uint8_t* reserve(std::size_t size) {
    if (size > capacity_) {
      bytes_.reset();
      capacity_ = 0;
      bytes_.reset(new std::uint8_t[size]);
      capacity_ = size;
    }
    return bytes_.get();
  }
  std::uint8_t* data() { return bytes_.get(); }
  std::size_t capacity() const { return capacity_; }
  void release() {
    bytes_.reset();
    capacity_ = 0;
  }

private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The decoder's working memory, kept by each thread from one image to the next so that the next
// image finds its pages already there. The gathered IDAT data and the inflated rows are kept only
// up to kept_limit each, and given back before an image that is streamed; rows wider than
// kept_row_limit and the streaming window are not kept.
struct DecoderMemory {
  static constexpr std::size_t kept_limit = 2 * 1024 * 1024;
  static constexpr std::size_t kept_row_limit = 8 * 1024;

  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor;
  UninitBuffer idat;
  UninitBuffer inflated;
  std::vector<std::uint8_t> previous;
  std::vector<std::uint8_t> current;
  std::vector<std::uint8_t> window;

  void release_whole_buffers() {
    idat.release();
    inflated.release();
  }
  // After an image: what is larger than the bound is given back, and so is the streaming
  // window, which only large images use (and which would otherwise stay beside their grey
  // image while it is scaled).
  void trim() {
    if (idat.capacity() > kept_limit) idat.release();
    if (inflated.capacity() > kept_limit) inflated.release();
    if (previous.capacity() > kept_row_limit) std::vector<std::uint8_t>().swap(previous);
    if (current.capacity() > kept_row_limit) std::vector<std::uint8_t>().swap(current);
    std::vector<std::uint8_t>().swap(window);
  }
};

DecoderMemory& thread_buffers() {
  thread_local DecoderMemory memory;
  return memory;
}

// The inflate state of the IDAT stream, ended with its owner.
class ZlibStream {
public:
  ZlibStream() = default;
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;
  ~ZlibStream() {
    if (open_) inflateEnd(&z_);
  }
  // Opens a raw deflate stream: the zlib header is read by the caller and the checksum after
  // the data is not checked (see read_data).
  bool open() {
    open_ = inflateInit2(&z_, -15) == Z_OK;
    return open_;
  }
  z_stream& z() { return z_; }

private:
  z_stream z_{};
  bool open_ = false;
};

// Decodes one file: walks its chunks, inflates the IDAT data (gathered, or streamed chunk by
// chunk) and turns each complete row into grey values as soon as it is there.
class PngDecoder {
public:
  PngDecoder(std::span<const std::uint8_t> data, std::uint32_t max_side, std::size_t inflate_limit,
             DecoderMemory& memory)
      : data_(data), max_side_(max_side), inflate_limit_(inflate_limit), memory_(memory) {}

  std::expected<GreyImage, PngError> run() {
    std::size_t at = signature_size;
    bool first = true;
    while (true) {
      if (data_.size() - at < 12) return damaged();
      const std::uint32_t length = be32(data_.data() + at);
      const std::uint32_t type = be32(data_.data() + at + 4);
      if (length > 0x7FFFFFFFu || data_.size() - at - 12 < length) return damaged();
      const std::uint8_t* body = data_.data() + at + 8;
      const bool critical = (type & 0x20000000u) == 0;
      const bool known = type == chunk_type("IHDR") || type == chunk_type("PLTE") || type == chunk_type("tRNS") ||
                         type == chunk_type("IDAT") || type == chunk_type("IEND");
      if (first != (type == chunk_type("IHDR"))) return damaged();
      if (known && !crc_matches(body - 4, length)) return damaged();
      if (!known && critical) return damaged();
      first = false;
      at += 12 + std::size_t{length};

      std::optional<PngError> failure;
      if (type == chunk_type("IHDR")) {
        failure = read_header(body, length);
      } else if (type == chunk_type("PLTE")) {
        failure = read_palette(body, length);
      } else if (type == chunk_type("tRNS")) {
        failure = read_transparency(body, length);
      } else if (type == chunk_type("IDAT")) {
        failure = read_data(body, length);
      } else if (type == chunk_type("IEND")) {
        if (data_started_ && whole_ && !stream_done_) failure = inflate_gathered();
        if (failure) return std::unexpected(*failure);
        // Every row must be there and the stream complete; whatever follows IEND is ignored.
        if (!data_started_ || pass_ < passes_.size() || !stream_done_) return damaged();
        return std::move(image_);
      }
      if (failure) return std::unexpected(*failure);
    }
  }

private:
  static std::unexpected<PngError> damaged() { return std::unexpected(PngError::damaged); }

  // The CRC over a chunk's type and data against the one stored after them.
  static bool crc_matches(const std::uint8_t* type_and_data, std::uint32_t length) {
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type_and_data, static_cast<uInt>(length + 4));
    return static_cast<std::uint32_t>(crc) == be32(type_and_data + 4 + length);
  }

  std::optional<PngError> read_header(const std::uint8_t* body, std::uint32_t length) {
    if (length != 13) return PngError::damaged;
    header_.width = be32(body);
    header_.height = be32(body + 4);
    header_.depth = body[8];
    header_.colour_type = body[9];
    if (header_.width == 0 || header_.height == 0 || !valid_depth(header_.colour_type, header_.depth) ||
        body[10] != 0 || body[11] != 0 || body[12] > 1) {
      return PngError::damaged;
    }
    if (header_.width > max_side_ || header_.height > max_side_) return PngError::size;
    header_.interlaced = body[12] == 1;
    return std::nullopt;
  }

  std::optional<PngError> read_palette(const std::uint8_t* body, std::uint32_t length) {
    if (has_palette_ || data_started_ || length > 768 || length % 3 != 0) return PngError::damaged;
    has_palette_ = true;
    std::memcpy(colours_.palette.data(), body, length);
    colours_.palette_size = length / 3;
    return std::nullopt;
  }

  std::optional<PngError> read_transparency(const std::uint8_t* body, std::uint32_t length) {
    if (has_transparency_ || data_started_) return PngError::damaged;
    has_transparency_ = true;
    if (header_.colour_type == 3) {
      if (!has_palette_ || length > colours_.palette_size) return PngError::damaged;
      std::memcpy(colours_.palette_alpha.data(), body, length);
      return std::nullopt;
    }
    // Grey and RGB name one transparent colour; types with an alpha channel have none.
    const std::uint32_t samples = header_.channels();
    if (header_.colour_type == 4 || header_.colour_type == 6 || length != samples * 2) return PngError::damaged;
    for (std::uint32_t k = 0; k < samples; ++k) {
      colours_.transparent_colour[k] = static_cast<std::uint16_t>((body[2 * k] << 8) | body[2 * k + 1]);
    }
    colours_.has_transparent_colour = true;
    return std::nullopt;
  }

  // Everything the rows need, set up at the first IDAT chunk, and the choice between inflating
  // in one piece and streaming.
  std::optional<PngError> start_data() {
    if (header_.colour_type == 3 && colours_.palette_size == 0) return PngError::damaged;
    data_started_ = true;
    converter_ = make_row_converter(header_, colours_);
    passes_ = passes_of(header_);
    std::size_t widest = 0;
    inflated_size_ = 0;
    for (const Pass& pass : passes_) {
      widest = std::max(widest, pass.row_bytes);
      inflated_size_ += std::size_t{pass.height} * (pass.row_bytes + 1);
    }
    const std::size_t pixels = std::size_t{header_.width} * header_.height;
    whole_ = inflated_size_ + pixels + data_.size() <= inflate_limit_;
    if (!whole_) memory_.release_whole_buffers();
    pixel_step_ = std::max<std::size_t>(1, header_.pixel_bits() / 8);
    memory_.previous.assign(widest, 0);
    memory_.current.assign(widest, 0);
    if (!whole_) memory_.window.resize(std::max(window_size, 2 * (widest + 1)));
    image_.width = header_.width;
    image_.height = header_.height;
    image_.pixels.resize(pixels);
    return std::nullopt;
  }

  std::optional<PngError> read_data(const std::uint8_t* body, std::uint32_t length) {
    if (!data_started_) {
      if (auto failure = start_data()) return failure;
    }
    // Data after the end of the zlib stream is ignored.
    if (stream_done_) return std::nullopt;
    // The two-byte zlib header, which may be split between chunks: deflate with a window of at
    // most 32 KiB and no preset dictionary. The Adler-32 checksum at the stream's end is not
    // checked (nor was it by the image library): the chunk CRCs already guard every byte of the
    // data, and checking it would cost an eighth of the decode.
    while (zlib_header_size_ < 2 && length > 0) {
      zlib_header_[zlib_header_size_++] = *body++;
      --length;
      if (zlib_header_size_ == 2) {
        const unsigned cmf = zlib_header_[0];
        const unsigned flg = zlib_header_[1];
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) {
          return PngError::damaged;
        }
      }
    }
    if (length == 0) return std::nullopt;
    if (whole_) {
      // Gathered for one inflate at IEND; the file bounds the total.
      std::uint8_t* gathered = memory_.idat.reserve(data_.size());
      std::memcpy(gathered + gathered_, body, length);
      gathered_ += length;
      return std::nullopt;
    }
    return stream(body, length);
  }

  // Inflates the gathered data in one piece straight into a buffer of exactly the rows. Data
  // that libdeflate refuses, and a stream longer than the rows, go through zlib instead, which
  // decides the outcome as the streaming path does.
  std::optional<PngError> inflate_gathered() {
    if (!memory_.decompressor) memory_.decompressor.reset(libdeflate_alloc_decompressor());
    if (memory_.decompressor && gathered_ > 0) {
      std::uint8_t* rows = memory_.inflated.reserve(inflated_size_);
      std::size_t used = 0;
      std::size_t produced = 0;
      const libdeflate_result result = libdeflate_deflate_decompress_ex(
          memory_.decompressor.get(), memory_.idat.data(), gathered_, rows, inflated_size_, &used, &produced);
      if (result == LIBDEFLATE_SUCCESS) {
        stream_done_ = true;
        // A stream that ends before the last row leaves rows missing, refused at IEND.
        if (!take_rows(rows, produced)) return PngError::damaged;
        return std::nullopt;
      }
    }
    memory_.window.resize(std::max(window_size, 2 * (memory_.previous.size() + 1)));
    whole_ = false;
    return gathered_ > 0 ? stream(memory_.idat.data(), gathered_) : std::nullopt;
  }

  // Feeds one piece of the stream through zlib and takes the rows it completes.
  std::optional<PngError> stream(const std::uint8_t* body, std::size_t length) {
    if (!stream_open_) {
      if (!stream_.open()) return PngError::damaged;
      stream_open_ = true;
    }
    std::vector<std::uint8_t>& window = memory_.window;
    z_stream& z = stream_.z();
    z.next_in = const_cast<Bytef*>(body);
    z.avail_in = static_cast<uInt>(length);
    while (true) {
      z.next_out = window.data() + filled_;
      z.avail_out = static_cast<uInt>(window.size() - filled_);
      const int status = inflate(&z, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        stream_done_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        return PngError::damaged;
      }
      const std::size_t produced = window.size() - filled_ - z.avail_out;
      filled_ += produced;
      const auto taken = take_rows(window.data(), filled_);
      if (!taken) return PngError::damaged;
      // The incomplete rest moves to the window's start; data beyond the last row is dropped.
      if (pass_ == passes_.size()) {
        filled_ = 0;
      } else {
        std::memmove(window.data(), window.data() + *taken, filled_ - *taken);
        filled_ -= *taken;
      }
      if (stream_done_ || z.avail_in == 0) return std::nullopt;
      if (status == Z_BUF_ERROR && produced == 0) return PngError::damaged; // no progress possible
    }
  }

  // Unfilters and converts every complete row in data[0, size); returns the bytes taken, or
  // nothing for an unknown filter type.
  std::optional<std::size_t> take_rows(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (pass_ < passes_.size()) {
      const Pass& pass = passes_[pass_];
      if (size - at < pass.row_bytes + 1) break;
      const std::uint8_t* raw = data + at;
      if (!unfilter_row(raw[0], raw + 1, memory_.current.data(), memory_.previous.data(), pass.row_bytes,
                        pixel_step_)) {
        return std::nullopt;
      }
      std::uint8_t* row_start = image_.pixels.data() + std::size_t{pass.y0 + row_ * pass.dy} * header_.width + pass.x0;
      converter_.convert(memory_.current.data(), row_start, pass.width, pass.dx, converter_.table);
      std::swap(memory_.current, memory_.previous);
      at += pass.row_bytes + 1;
      if (++row_ == pass.height) {
        // The next pass starts as if above its first row there were a row of zeros.
        row_ = 0;
        ++pass_;
        std::fill(memory_.previous.begin(), memory_.previous.end(), 0);
      }
    }
    return at;
  }

  std::span<const std::uint8_t> data_;
  std::uint32_t max_side_;
  std::size_t inflate_limit_;
  DecoderMemory& memory_;
  PngHeader header_;
  PngColours colours_;
  bool has_palette_ = false;
  bool has_transparency_ = false;
  bool data_started_ = false;
  bool stream_done_ = false;
  bool whole_ = false;            // inflating in one piece
  std::size_t inflated_size_ = 0; // the inflated size of all rows with their filter bytes
  std::size_t gathered_ = 0;      // IDAT bytes gathered after the zlib header
  RowConverter converter_;
  std::vector<Pass> passes_;
  std::size_t pass_ = 0;
  std::uint32_t row_ = 0;
  std::size_t pixel_step_ = 1;
  std::size_t filled_ = 0;
  std::uint8_t zlib_header_[2] = {};
  std::size_t zlib_header_size_ = 0;
  ZlibStream stream_;
  bool stream_open_ = false;
  GreyImage image_;
};

} // namespace

std::expected<GreyImage, PngError> decode_png_rows(std::span<const std::uint8_t> data, std::uint32_t max_side,
                                                   std::size_t inflate_limit) {
  if (data.size() < signature_size) return std::unexpected(PngError::damaged);
  DecoderMemory& memory = thread_buffers();
  auto result = PngDecoder(data, max_side, inflate_limit, memory).run();
  memory.trim();
  return result;
}

} // namespace lumbex
