#pragma once
#include "messaging/islem_yaniti.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"
#include "virtual_printer/config.hpp"

#include <asio/awaitable.hpp>

#include <functional>
#include <optional>
#include <string>

namespace lumbex {

// The printer lists a newly selected printer is checked against, each as the reply of its
// listing action (a JSON array of printer records in `result`, or the listing's own error).
class PrinterListings {
public:
  virtual ~PrinterListings() = default;
  // The virtual printer's handler, given an internal request.
  virtual asio::awaitable<std::optional<Yanit>> virtual_action(const SanalYazici& sanal, const Mesaj& request) = 0;
  // The Windows printers (list_printers).
  virtual Yanit windows_printers() = 0;
  // A Bluetooth LE scan (list_bluetooth_printers).
  virtual asio::awaitable<Yanit> bluetooth_printers() = 0;
};

// yonetim_kaydet: a revision-checked settings change from `data`. A newly selected printer is
// looked up first, outside the settings lock, in the current list of its kind (the virtual
// printer's list in virtual mode) and stored as listed; then the change is stored under the
// lock, and the answer is `status()` read afterwards.
asio::awaitable<IslemSonucu> save_management_settings(std::optional<std::string> data,
                                                      const std::optional<SanalYazici>& sanal,
                                                      PrinterListings& listings,
                                                      const std::function<IslemSonucu()>& status);

} // namespace lumbex
