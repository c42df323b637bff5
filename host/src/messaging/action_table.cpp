#include "messaging/action_table.hpp"

#include "baski/baski_png.hpp"
#include "baski/baski_yerel.hpp"
#include "baski/print_layout_with_qr.hpp"
#include "baski/print_qr.hpp"
#include "baski/yetenek_testi.hpp"
#include "messaging/basic_actions.hpp"
#include "messaging/config.hpp"
#include "messaging/list_printers.hpp"
#include "messaging/outdated_actions.hpp"
#include "printer/list_all_printers.hpp"
#include "printer/list_bluetooth_printers.hpp"
#include "printer/yazici_durumu.hpp"
#include "surucu/surucu_ayari.hpp"
#include "surucu/surucu_ayari_yaz.hpp"
#include "yonetim/host_kur.hpp"
#include "yonetim/kurulum_esitle.hpp"
#include "yonetim/magaza_kur.hpp"
#include "yonetim/yonetim_durum.hpp"
#include "yonetim/yonetim_kaydet.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <algorithm>

namespace lumbex {
namespace {

// Every action of the protocol: its name, its stage and its handler, which lives in the file
// named beside it (actions::<name> there, unless the comment names the handler).
constexpr Action actions_by_stage[] = {
    {"host_kur", Stage::before_gate, actions::host_kur},                 // yonetim/host_kur.cpp
    {"magaza_kur", Stage::before_gate, actions::magaza_kur},             // yonetim/magaza_kur.cpp
    {"yonetim_durum", Stage::before_gate, actions::yonetim_durum},       // yonetim/yonetim_durum.cpp
    {"yonetim_yedek", Stage::before_gate, actions::yonetim_yedek},       // yonetim/yonetim_yedek.cpp
    {"kurulum_esitle", Stage::before_gate, actions::kurulum_esitle},     // yonetim/kurulum_esitle.cpp
    {"yonetim_kaydet", Stage::before_gate, actions::yonetim_kaydet},     // yonetim/yonetim_kaydet.cpp
    {"yazici_durumu", Stage::before_gate, actions::yazici_durumu},       // printer/yazici_durumu.cpp
    {"surucu_ayari", Stage::before_gate, actions::surucu_ayari},         // surucu/surucu_ayari.cpp
    {"surucu_ayari_yaz", Stage::before_gate, actions::surucu_ayari_yaz}, // surucu/surucu_ayari_yaz.cpp
    // messaging/outdated_actions.cpp: refuse_settings_write, refuse_unpacked_extension
    {"save_config", Stage::before_gate, actions::refuse_settings_write},
    {"select_printer", Stage::before_gate, actions::refuse_settings_write},
    {"select_printer_v2", Stage::before_gate, actions::refuse_settings_write},
    {"eklenti_hazirla", Stage::before_gate, actions::refuse_unpacked_extension},
    {"tarayici_hazirla", Stage::before_gate, actions::refuse_unpacked_extension},

    {"yetenek_testi", Stage::print_job, actions::yetenek_testi}, // baski/yetenek_testi.cpp
    {"baski_yerel", Stage::print_job, actions::baski_yerel},     // baski/baski_yerel.cpp
    {"baski_png", Stage::print_job, actions::baski_png},         // baski/baski_png.cpp

    {"config", Stage::loopback, actions::config},               // messaging/config.cpp
    {"list_printers", Stage::loopback, actions::list_printers}, // messaging/list_printers.cpp

    {"print_qr", Stage::printer, actions::print_qr},                               // baski/print_qr.cpp
    {"list_all_printers", Stage::printer, actions::list_all_printers},             // printer/list_all_printers.cpp
    {"print_layout_with_qr", Stage::printer, actions::print_layout_with_qr},       // baski/print_layout_with_qr.cpp
    {"list_bluetooth_printers", Stage::printer, actions::list_bluetooth_printers}, // printer/list_bluetooth_printers.cpp

    // messaging/basic_actions.cpp
    {"ping", Stage::basic, actions::ping},
    {"echo", Stage::basic, actions::echo},
    {"time", Stage::basic, actions::time},
    {"test", Stage::basic, actions::test},
    {"system_info", Stage::basic, actions::system_info},
    {"working_directory", Stage::basic, actions::working_directory},
};

// Each name in one row only; the rows of a stage together, in the order of the stages.
consteval bool well_formed(std::span<const Action> table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0 && table[i].stage < table[i - 1].stage) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (table[i].name == table[j].name) return false;
  }
  return true;
}
static_assert(well_formed(actions_by_stage), "an action name appears in more than one row");

} // namespace

std::span<const Action> action_table() {
  return actions_by_stage;
}

const Action* find_action(std::string_view name) {
  const auto found = std::ranges::find(actions_by_stage, name, &Action::name);
  return found == std::end(actions_by_stage) ? nullptr : &*found;
}

} // namespace lumbex
