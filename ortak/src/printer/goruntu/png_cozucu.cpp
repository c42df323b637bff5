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
// Where the memory bound allows (BUTUN_ACMA_SINIRI), the IDAT data is gathered and inflated in
// one piece with libdeflate, several times faster than zlib on these long runs of short repeats;
// a stream that libdeflate refuses, or that holds more data than the rows need, is then streamed
// through zlib after all, so both ways give the same image and the same refusals. The working
// buffers are kept per thread for the next image, within the same bound.

#include "printer/goruntu/png_cozucu.hpp"

#include "printer/goruntu/png_satir.hpp"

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

constexpr std::size_t IMZA_BOYU = 8;
// Inflated data is produced into a window this large (at least two rows), so that zlib is
// called seldom and copies little into its own history.
constexpr std::size_t PENCERE = 256 * 1024;

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

constexpr std::uint32_t chunk_type(const char (&name)[5]) {
  return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
         (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

// One pass of the image: all of it, or one of the seven Adam7 passes, as its own small image
// whose pixels sit at (x0 + i·dx, y0 + j·dy).
struct Gecis {
  std::uint32_t x0, y0, dx, dy;
  std::uint32_t genislik = 0;
  std::uint32_t yukseklik = 0;
  std::size_t satir_baytlari = 0; // without the filter byte
};

std::vector<Gecis> passes_of(const PngBasligi& baslik) {
  static constexpr Gecis ADAM7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<Gecis> gecisler;
  const auto add = [&](Gecis gecis) {
    if (baslik.genislik <= gecis.x0 || baslik.yukseklik <= gecis.y0) return; // an empty pass has no rows
    gecis.genislik = (baslik.genislik - gecis.x0 + gecis.dx - 1) / gecis.dx;
    gecis.yukseklik = (baslik.yukseklik - gecis.y0 + gecis.dy - 1) / gecis.dy;
    gecis.satir_baytlari = (std::size_t{gecis.genislik} * baslik.piksel_bitleri() + 7) / 8;
    gecisler.push_back(gecis);
  };
  if (baslik.aralikli) {
    for (const Gecis& gecis : ADAM7)
      add(gecis);
  } else {
    add({0, 0, 1, 1});
  }
  return gecisler;
}

// Whether a colour type allows a bit depth.
bool valid_depth(std::uint8_t renk_turu, std::uint8_t derinlik) {
  switch (renk_turu) {
  case 0:
    return derinlik == 1 || derinlik == 2 || derinlik == 4 || derinlik == 8 || derinlik == 16;
  case 3:
    return derinlik == 1 || derinlik == 2 || derinlik == 4 || derinlik == 8;
  case 2:
  case 4:
  case 6:
    return derinlik == 8 || derinlik == 16;
  default:
    return false;
  }
}

// Bytes that are written before they are read: allocated without being cleared.
class Tampon {
public:
  std::uint8_t* reserve(std::size_t size) {
    if (size > kapasite_) {
      bytes_.reset();
      kapasite_ = 0;
      bytes_.reset(new std::uint8_t[size]);
      kapasite_ = size;
    }
    return bytes_.get();
  }
  std::uint8_t* data() { return bytes_.get(); }
  std::size_t capacity() const { return kapasite_; }
  void release() {
    bytes_.reset();
    kapasite_ = 0;
  }

private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t kapasite_ = 0;
};

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The decoder's working memory, kept by each thread from one image to the next so that the next
// image finds its pages already there. The gathered IDAT data and the inflated rows are kept only
// up to TUTMA_SINIRI each, and given back before an image that is streamed; rows wider than
// SATIR_SINIRI and the streaming window are not kept.
struct CozucuBellegi {
  static constexpr std::size_t TUTMA_SINIRI = 2 * 1024 * 1024;
  static constexpr std::size_t SATIR_SINIRI = 8 * 1024;

  std::unique_ptr<libdeflate_decompressor, DecompressorFree> acici;
  Tampon idat;
  Tampon acilmis;
  std::vector<std::uint8_t> onceki;
  std::vector<std::uint8_t> simdiki;
  std::vector<std::uint8_t> pencere;

  void release_whole_buffers() {
    idat.release();
    acilmis.release();
  }
  // After an image: what is larger than the bound is given back, and so is the streaming
  // window, which only large images use (and which would otherwise stay beside their grey
  // image while it is scaled).
  void trim() {
    if (idat.capacity() > TUTMA_SINIRI) idat.release();
    if (acilmis.capacity() > TUTMA_SINIRI) acilmis.release();
    if (onceki.capacity() > SATIR_SINIRI) std::vector<std::uint8_t>().swap(onceki);
    if (simdiki.capacity() > SATIR_SINIRI) std::vector<std::uint8_t>().swap(simdiki);
    std::vector<std::uint8_t>().swap(pencere);
  }
};

CozucuBellegi& thread_buffers() {
  thread_local CozucuBellegi bellek;
  return bellek;
}

// The inflate state of the IDAT stream, ended with its owner.
class ZlibAkisi {
public:
  ZlibAkisi() = default;
  ZlibAkisi(const ZlibAkisi&) = delete;
  ZlibAkisi& operator=(const ZlibAkisi&) = delete;
  ~ZlibAkisi() {
    if (acik_) inflateEnd(&z_);
  }
  // Opens a raw deflate stream: the zlib header is read by the caller and the checksum after
  // the data is not checked (see read_data).
  bool open() {
    acik_ = inflateInit2(&z_, -15) == Z_OK;
    return acik_;
  }
  z_stream& z() { return z_; }

private:
  z_stream z_{};
  bool acik_ = false;
};

// Decodes one file: walks its chunks, inflates the IDAT data (gathered, or streamed chunk by
// chunk) and turns each complete row into grey values as soon as it is there.
class PngCozucu {
public:
  PngCozucu(std::span<const std::uint8_t> data, std::uint32_t en_buyuk_kenar, std::size_t butun_acma_siniri,
            CozucuBellegi& bellek)
      : data_(data), en_buyuk_kenar_(en_buyuk_kenar), butun_acma_siniri_(butun_acma_siniri), bellek_(bellek) {}

  std::expected<GriGoruntu, PngHatasi> run() {
    std::size_t at = IMZA_BOYU;
    bool first = true;
    while (true) {
      if (data_.size() - at < 12) return bozuk();
      const std::uint32_t length = be32(data_.data() + at);
      const std::uint32_t type = be32(data_.data() + at + 4);
      if (length > 0x7FFFFFFFu || data_.size() - at - 12 < length) return bozuk();
      const std::uint8_t* body = data_.data() + at + 8;
      const bool critical = (type & 0x20000000u) == 0;
      const bool known = type == chunk_type("IHDR") || type == chunk_type("PLTE") || type == chunk_type("tRNS") ||
                         type == chunk_type("IDAT") || type == chunk_type("IEND");
      if (first != (type == chunk_type("IHDR"))) return bozuk();
      if (known && !crc_matches(body - 4, length)) return bozuk();
      if (!known && critical) return bozuk();
      first = false;
      at += 12 + std::size_t{length};

      std::optional<PngHatasi> failure;
      if (type == chunk_type("IHDR")) {
        failure = read_header(body, length);
      } else if (type == chunk_type("PLTE")) {
        failure = read_palette(body, length);
      } else if (type == chunk_type("tRNS")) {
        failure = read_transparency(body, length);
      } else if (type == chunk_type("IDAT")) {
        failure = read_data(body, length);
      } else if (type == chunk_type("IEND")) {
        if (veri_basladi_ && butun_ && !akis_bitti_) failure = inflate_gathered();
        if (failure) return std::unexpected(*failure);
        // Every row must be there and the stream complete; whatever follows IEND is ignored.
        if (!veri_basladi_ || gecis_ < gecisler_.size() || !akis_bitti_) return bozuk();
        return std::move(goruntu_);
      }
      if (failure) return std::unexpected(*failure);
    }
  }

private:
  static std::unexpected<PngHatasi> bozuk() { return std::unexpected(PngHatasi::bozuk); }

  // The CRC over a chunk's type and data against the one stored after them.
  static bool crc_matches(const std::uint8_t* type_and_data, std::uint32_t length) {
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type_and_data, static_cast<uInt>(length + 4));
    return static_cast<std::uint32_t>(crc) == be32(type_and_data + 4 + length);
  }

  std::optional<PngHatasi> read_header(const std::uint8_t* body, std::uint32_t length) {
    if (length != 13) return PngHatasi::bozuk;
    baslik_.genislik = be32(body);
    baslik_.yukseklik = be32(body + 4);
    baslik_.derinlik = body[8];
    baslik_.renk_turu = body[9];
    if (baslik_.genislik == 0 || baslik_.yukseklik == 0 || !valid_depth(baslik_.renk_turu, baslik_.derinlik) ||
        body[10] != 0 || body[11] != 0 || body[12] > 1) {
      return PngHatasi::bozuk;
    }
    if (baslik_.genislik > en_buyuk_kenar_ || baslik_.yukseklik > en_buyuk_kenar_) return PngHatasi::boyut;
    baslik_.aralikli = body[12] == 1;
    return std::nullopt;
  }

  std::optional<PngHatasi> read_palette(const std::uint8_t* body, std::uint32_t length) {
    if (palet_var_ || veri_basladi_ || length > 768 || length % 3 != 0) return PngHatasi::bozuk;
    palet_var_ = true;
    std::memcpy(renkler_.palet.data(), body, length);
    renkler_.palet_boyu = length / 3;
    return std::nullopt;
  }

  std::optional<PngHatasi> read_transparency(const std::uint8_t* body, std::uint32_t length) {
    if (saydamlik_var_ || veri_basladi_) return PngHatasi::bozuk;
    saydamlik_var_ = true;
    if (baslik_.renk_turu == 3) {
      if (!palet_var_ || length > renkler_.palet_boyu) return PngHatasi::bozuk;
      std::memcpy(renkler_.palet_alfa.data(), body, length);
      return std::nullopt;
    }
    // Grey and RGB name one transparent colour; types with an alpha channel have none.
    const std::uint32_t samples = baslik_.kanal_sayisi();
    if (baslik_.renk_turu == 4 || baslik_.renk_turu == 6 || length != samples * 2) return PngHatasi::bozuk;
    for (std::uint32_t k = 0; k < samples; ++k) {
      renkler_.saydam_renk[k] = static_cast<std::uint16_t>((body[2 * k] << 8) | body[2 * k + 1]);
    }
    renkler_.saydam_renk_var = true;
    return std::nullopt;
  }

  // Everything the rows need, set up at the first IDAT chunk, and the choice between inflating
  // in one piece and streaming.
  std::optional<PngHatasi> start_data() {
    if (baslik_.renk_turu == 3 && renkler_.palet_boyu == 0) return PngHatasi::bozuk;
    veri_basladi_ = true;
    converter_ = make_row_converter(baslik_, renkler_);
    gecisler_ = passes_of(baslik_);
    std::size_t widest = 0;
    acik_boyu_ = 0;
    for (const Gecis& gecis : gecisler_) {
      widest = std::max(widest, gecis.satir_baytlari);
      acik_boyu_ += std::size_t{gecis.yukseklik} * (gecis.satir_baytlari + 1);
    }
    const std::size_t pixels = std::size_t{baslik_.genislik} * baslik_.yukseklik;
    butun_ = acik_boyu_ + pixels + data_.size() <= butun_acma_siniri_;
    if (!butun_) bellek_.release_whole_buffers();
    piksel_adimi_ = std::max<std::size_t>(1, baslik_.piksel_bitleri() / 8);
    bellek_.onceki.assign(widest, 0);
    bellek_.simdiki.assign(widest, 0);
    if (!butun_) bellek_.pencere.resize(std::max(PENCERE, 2 * (widest + 1)));
    goruntu_.genislik = baslik_.genislik;
    goruntu_.yukseklik = baslik_.yukseklik;
    goruntu_.pikseller.resize(pixels);
    return std::nullopt;
  }

  std::optional<PngHatasi> read_data(const std::uint8_t* body, std::uint32_t length) {
    if (!veri_basladi_) {
      if (auto failure = start_data()) return failure;
    }
    // Data after the end of the zlib stream is ignored.
    if (akis_bitti_) return std::nullopt;
    // The two-byte zlib header, which may be split between chunks: deflate with a window of at
    // most 32 KiB and no preset dictionary. The Adler-32 checksum at the stream's end is not
    // checked (nor was it by the image library): the chunk CRCs already guard every byte of the
    // data, and checking it would cost an eighth of the decode.
    while (zlib_basligi_boyu_ < 2 && length > 0) {
      zlib_basligi_[zlib_basligi_boyu_++] = *body++;
      --length;
      if (zlib_basligi_boyu_ == 2) {
        const unsigned cmf = zlib_basligi_[0];
        const unsigned flg = zlib_basligi_[1];
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) {
          return PngHatasi::bozuk;
        }
      }
    }
    if (length == 0) return std::nullopt;
    if (butun_) {
      // Gathered for one inflate at IEND; the file bounds the total.
      std::uint8_t* gathered = bellek_.idat.reserve(data_.size());
      std::memcpy(gathered + toplanan_, body, length);
      toplanan_ += length;
      return std::nullopt;
    }
    return stream(body, length);
  }

  // Inflates the gathered data in one piece straight into a buffer of exactly the rows. Data
  // that libdeflate refuses, and a stream longer than the rows, go through zlib instead, which
  // decides the outcome as the streaming path does.
  std::optional<PngHatasi> inflate_gathered() {
    if (!bellek_.acici) bellek_.acici.reset(libdeflate_alloc_decompressor());
    if (bellek_.acici && toplanan_ > 0) {
      std::uint8_t* rows = bellek_.acilmis.reserve(acik_boyu_);
      std::size_t used = 0;
      std::size_t produced = 0;
      const libdeflate_result result = libdeflate_deflate_decompress_ex(bellek_.acici.get(), bellek_.idat.data(),
                                                                        toplanan_, rows, acik_boyu_, &used, &produced);
      if (result == LIBDEFLATE_SUCCESS) {
        akis_bitti_ = true;
        // A stream that ends before the last row leaves rows missing, refused at IEND.
        if (!take_rows(rows, produced)) return PngHatasi::bozuk;
        return std::nullopt;
      }
    }
    bellek_.pencere.resize(std::max(PENCERE, 2 * (bellek_.onceki.size() + 1)));
    butun_ = false;
    return toplanan_ > 0 ? stream(bellek_.idat.data(), toplanan_) : std::nullopt;
  }

  // Feeds one piece of the stream through zlib and takes the rows it completes.
  std::optional<PngHatasi> stream(const std::uint8_t* body, std::size_t length) {
    if (!akis_acik_) {
      if (!akis_.open()) return PngHatasi::bozuk;
      akis_acik_ = true;
    }
    std::vector<std::uint8_t>& pencere = bellek_.pencere;
    z_stream& z = akis_.z();
    z.next_in = const_cast<Bytef*>(body);
    z.avail_in = static_cast<uInt>(length);
    while (true) {
      z.next_out = pencere.data() + dolu_;
      z.avail_out = static_cast<uInt>(pencere.size() - dolu_);
      const int status = inflate(&z, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        akis_bitti_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        return PngHatasi::bozuk;
      }
      const std::size_t produced = pencere.size() - dolu_ - z.avail_out;
      dolu_ += produced;
      const auto taken = take_rows(pencere.data(), dolu_);
      if (!taken) return PngHatasi::bozuk;
      // The incomplete rest moves to the window's start; data beyond the last row is dropped.
      if (gecis_ == gecisler_.size()) {
        dolu_ = 0;
      } else {
        std::memmove(pencere.data(), pencere.data() + *taken, dolu_ - *taken);
        dolu_ -= *taken;
      }
      if (akis_bitti_ || z.avail_in == 0) return std::nullopt;
      if (status == Z_BUF_ERROR && produced == 0) return PngHatasi::bozuk; // no progress possible
    }
  }

  // Unfilters and converts every complete row in data[0, size); returns the bytes taken, or
  // nothing for an unknown filter type.
  std::optional<std::size_t> take_rows(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (gecis_ < gecisler_.size()) {
      const Gecis& gecis = gecisler_[gecis_];
      if (size - at < gecis.satir_baytlari + 1) break;
      const std::uint8_t* ham = data + at;
      if (!unfilter_row(ham[0], ham + 1, bellek_.simdiki.data(), bellek_.onceki.data(), gecis.satir_baytlari,
                        piksel_adimi_)) {
        return std::nullopt;
      }
      std::uint8_t* row_start =
          goruntu_.pikseller.data() + std::size_t{gecis.y0 + satir_ * gecis.dy} * baslik_.genislik + gecis.x0;
      converter_.convert(bellek_.simdiki.data(), row_start, gecis.genislik, gecis.dx, converter_.tablo);
      std::swap(bellek_.simdiki, bellek_.onceki);
      at += gecis.satir_baytlari + 1;
      if (++satir_ == gecis.yukseklik) {
        // The next pass starts as if above its first row there were a row of zeros.
        satir_ = 0;
        ++gecis_;
        std::fill(bellek_.onceki.begin(), bellek_.onceki.end(), 0);
      }
    }
    return at;
  }

  std::span<const std::uint8_t> data_;
  std::uint32_t en_buyuk_kenar_;
  std::size_t butun_acma_siniri_;
  CozucuBellegi& bellek_;
  PngBasligi baslik_;
  PngRenkleri renkler_;
  bool palet_var_ = false;
  bool saydamlik_var_ = false;
  bool veri_basladi_ = false;
  bool akis_bitti_ = false;
  bool butun_ = false;        // inflating in one piece
  std::size_t acik_boyu_ = 0; // the inflated size of all rows with their filter bytes
  std::size_t toplanan_ = 0;  // IDAT bytes gathered after the zlib header
  RowConverter converter_;
  std::vector<Gecis> gecisler_;
  std::size_t gecis_ = 0;
  std::uint32_t satir_ = 0;
  std::size_t piksel_adimi_ = 1;
  std::size_t dolu_ = 0;
  std::uint8_t zlib_basligi_[2] = {};
  std::size_t zlib_basligi_boyu_ = 0;
  ZlibAkisi akis_;
  bool akis_acik_ = false;
  GriGoruntu goruntu_;
};

} // namespace

std::expected<GriGoruntu, PngHatasi> decode_png_rows(std::span<const std::uint8_t> data, std::uint32_t en_buyuk_kenar,
                                                     std::size_t butun_acma_siniri) {
  if (data.size() < IMZA_BOYU) return std::unexpected(PngHatasi::bozuk);
  CozucuBellegi& bellek = thread_buffers();
  auto result = PngCozucu(data, en_buyuk_kenar, butun_acma_siniri, bellek).run();
  bellek.trim();
  return result;
}

} // namespace lumbex
