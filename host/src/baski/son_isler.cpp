#include "baski/son_isler.hpp"

#include <algorithm>
#include <mutex>

namespace lumbex {

std::expected<KayitDurumu, BaskiHatasi> register_recent_job(SonIsler& kayit, std::string_view kimlik,
                                                            const IcerikOzeti& ozet) {
  auto& kayitlar = kayit.kayitlar_;
  const auto bulunan =
      std::find_if(kayitlar.begin(), kayitlar.end(), [&](const SonIsler::Kayit& k) { return k.kimlik == kimlik; });
  if (bulunan != kayitlar.end()) {
    if (bulunan->ozet == ozet) return KayitDurumu::bilinen;
    return std::unexpected(ayni_kimlik());
  }
  if (kayitlar.size() >= SonIsler::kapasite) kayitlar.pop_front();
  kayitlar.push_back({std::string(kimlik), ozet});
  return KayitDurumu::yeni;
}

void forget_recent_job(SonIsler& kayit, std::string_view kimlik) {
  std::erase_if(kayit.kayitlar_, [&](const SonIsler::Kayit& k) { return k.kimlik == kimlik; });
}

namespace {

// The process's registry with its lock, made on first use.
struct GenelSonIsler {
  std::mutex kilit;
  SonIsler kayit;
};

GenelSonIsler& genel_son_isler() {
  static GenelSonIsler tek;
  return tek;
}

} // namespace

std::expected<KayitDurumu, BaskiHatasi> register_recent_job(std::string_view kimlik, const IcerikOzeti& ozet) {
  auto& genel = genel_son_isler();
  const std::lock_guard kilit(genel.kilit);
  return register_recent_job(genel.kayit, kimlik, ozet);
}

void forget_recent_job(std::string_view kimlik) {
  auto& genel = genel_son_isler();
  const std::lock_guard kilit(genel.kilit);
  forget_recent_job(genel.kayit, kimlik);
}

} // namespace lumbex
