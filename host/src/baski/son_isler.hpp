#pragma once
#include "baski/sonuc.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// SHA-256 of a job's content.
using IcerikOzeti = std::array<std::uint8_t, 32>;

// What registering a job identifier found.
enum class KayitDurumu { yeni, bilinen };

// The recent-job registry: at most 200 identifiers with their content digests, oldest first.
class SonIsler {
public:
  static constexpr std::size_t kapasite = 200;

  struct Kayit {
    std::string kimlik;
    IcerikOzeti ozet;
  };

  const std::deque<Kayit>& kayitlar() const { return kayitlar_; }

private:
  friend std::expected<KayitDurumu, BaskiHatasi> register_recent_job(SonIsler&, std::string_view, const IcerikOzeti&);
  friend void forget_recent_job(SonIsler&, std::string_view);
  std::deque<Kayit> kayitlar_;
};

// Registers a job: new, known (same digest), or AYNI_KIMLIK (other digest; the first one is
// kept). The caller holds the registry's lock.
std::expected<KayitDurumu, BaskiHatasi> register_recent_job(SonIsler& kayit, std::string_view kimlik,
                                                            const IcerikOzeti& ozet);
// Removes the identifier; the caller holds the registry's lock.
void forget_recent_job(SonIsler& kayit, std::string_view kimlik);

// The process-wide registry, used under its lock for one call each.
std::expected<KayitDurumu, BaskiHatasi> register_recent_job(std::string_view kimlik, const IcerikOzeti& ozet);
void forget_recent_job(std::string_view kimlik);

} // namespace lumbex
