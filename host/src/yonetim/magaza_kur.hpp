#pragma once
#include "messaging/islem_yaniti.hpp"
#include "platform/registry.hpp"

#include <optional>
#include <string>

namespace lumbex {

// magaza_kur: in the normal management process, registers chrome, edge and firefox for the
// store extensions; the management status.
IslemSonucu handle_store_install(platform::Registry& registry);

// host_kur: in the normal management process, registers one browser (`tarayici`) for one
// extension id (`eklenti_id`) named in `data`, the id checked before anything is written;
// the management status.
IslemSonucu handle_host_install(platform::Registry& registry, std::optional<std::string> data);

} // namespace lumbex
