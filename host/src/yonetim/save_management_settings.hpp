#pragma once
#include "context/host_context.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// yonetim_kaydet: a revision-checked settings change from `data`. A newly selected printer is
// looked up first, outside the settings lock, in the current list of its kind (the virtual
// printer's list in virtual mode) and stored as listed; then the change is stored under the
// lock, and the answer is the management status read afterwards.
asio::awaitable<IslemSonucu> save_management_settings(HostContext& ctx, std::optional<std::string> data,
                                                      const std::optional<SanalYazici>& sanal);

} // namespace lumbex
