#pragma once
#include "ayarlar/records.hpp"
#include "messaging/islem_yaniti.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"
#include "context/sanal_yazici.hpp"

#include <asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// What the basic actions use outside themselves: the settings store, the Windows printer
// list and standard error. The program forwards to the real ones; tests script them.
class BasicServices {
public:
  virtual ~BasicServices() = default;
  virtual Ayarlar load_settings_or_default() = 0;
  virtual std::expected<std::filesystem::path, std::string> resolve_config_path() = 0;
  // The reply of list_printers.
  virtual Yanit reply_list_printers() = 0;
  // A diagnostic line (with its line feed) for standard error.
  virtual void write_diagnostic(std::string_view line) = 0;
};

// Every service the request handler dispatches to, named after the action it serves, and
// the settings gate. The program forwards each to the subsystem that serves it.
class RequestServices : public BasicServices {
public:
  // The gate: resolve the settings path, take the lock, read the settings, release the lock.
  virtual std::expected<void, std::string> read_settings_gate() = 0;

  // First stage: management, printer status and driver settings.
  virtual IslemSonucu host_kur(std::optional<std::string> data) = 0;
  virtual IslemSonucu magaza_kur() = 0;
  virtual IslemSonucu yonetim_durum() = 0;
  virtual IslemSonucu yonetim_yedek(std::optional<std::string> data) = 0;
  virtual IslemSonucu kurulum_esitle() = 0;
  virtual asio::awaitable<IslemSonucu> yonetim_kaydet(std::optional<std::string> data,
                                                      const std::optional<SanalYazici>& sanal) = 0;
  virtual IslemSonucu yazici_durumu(bool sanal_var) = 0;
  virtual asio::awaitable<IslemSonucu> surucu_ayari(bool sanal_var) = 0;
  virtual asio::awaitable<IslemSonucu> surucu_ayari_yaz(std::optional<std::string> data, bool sanal_var) = 0;

  // Second stage: the job-based print actions in every mode.
  virtual asio::awaitable<Yanit> yetenek_testi(std::optional<std::string> data,
                                               const std::optional<SanalYazici>& sanal) = 0;
  virtual asio::awaitable<Yanit> baski_yerel(std::optional<std::string> data,
                                             const std::optional<SanalYazici>& sanal) = 0;
  virtual asio::awaitable<Yanit> baski_png(std::optional<std::string> data,
                                           const std::optional<SanalYazici>& sanal) = 0;

  // Second stage with a virtual printer: none when it does not take the action.
  virtual asio::awaitable<std::optional<Yanit>> virtual_action(const SanalYazici& sanal, const Mesaj& request) = 0;

  // Second stage without a virtual printer.
  virtual asio::awaitable<Yanit> print_qr(std::optional<std::string> data) = 0;
  virtual asio::awaitable<Yanit> list_all_printers() = 0;
  virtual asio::awaitable<Yanit> print_layout_with_qr(std::optional<std::string> data) = 0;
  virtual asio::awaitable<Yanit> list_bluetooth_printers() = 0;

  // Everything no stage takes.
  virtual Yanit basic_action(std::string_view raw_request) = 0;
};

} // namespace lumbex
