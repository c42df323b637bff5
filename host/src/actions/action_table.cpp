#include "actions/action_table.hpp"

#include "actions/config.hpp"
#include "baski/baski_png.hpp"
#include "baski/baski_yerel.hpp"
#include "baski/print_layout_with_qr.hpp"
#include "baski/print_qr.hpp"
#include "baski/yetenek_testi.hpp"
#include "messaging/basic_actions.hpp"
#include "messaging/outdated_actions.hpp"
#include "printer/list_all_printers.hpp"
#include "printer/list_bluetooth_printers.hpp"
#include "printer/list_printers.hpp"
#include "printer/yazici_durumu.hpp"
#include "surucu/surucu_ayari.hpp"
#include "surucu/surucu_ayari_yaz.hpp"
#include "virtual_printer/replies.hpp"
#include "yonetim/host_kur.hpp"
#include "yonetim/kurulum_esitle.hpp"
#include "yonetim/magaza_kur.hpp"
#include "yonetim/yonetim_durum.hpp"
#include "yonetim/yonetim_kaydet.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace lumbex {
namespace {

// Every action of the protocol: its name, its stage and its handler, the rows of each stage
// together in the order of the stages (how a request runs through them: `Stage` in
// messaging/action.hpp). The comment above a group of rows names the file of their handlers,
// <name> standing for the action's name.
constexpr Action actions_by_stage[] = {
    // yonetim/<name>.cpp
    {"host_kur", Stage::before_gate, actions::host_kur},
    {"magaza_kur", Stage::before_gate, actions::magaza_kur},
    {"yonetim_durum", Stage::before_gate, actions::yonetim_durum},
    {"yonetim_yedek", Stage::before_gate, actions::yonetim_yedek},
    {"kurulum_esitle", Stage::before_gate, actions::kurulum_esitle},
    {"yonetim_kaydet", Stage::before_gate, actions::yonetim_kaydet},
    // printer/<name>.cpp
    {"yazici_durumu", Stage::before_gate, actions::yazici_durumu},
    // surucu/<name>.cpp
    {"surucu_ayari", Stage::before_gate, actions::surucu_ayari},
    {"surucu_ayari_yaz", Stage::before_gate, actions::surucu_ayari_yaz},
    // messaging/outdated_actions.cpp: the refusals of outdated names
    {"save_config", Stage::before_gate, actions::refuse_settings_write},
    {"select_printer", Stage::before_gate, actions::refuse_settings_write},
    {"select_printer_v2", Stage::before_gate, actions::refuse_settings_write},
    {"eklenti_hazirla", Stage::before_gate, actions::refuse_unpacked_extension},
    {"tarayici_hazirla", Stage::before_gate, actions::refuse_unpacked_extension},

    // baski/<name>.cpp
    {"yetenek_testi", Stage::print_job, actions::yetenek_testi},
    {"baski_yerel", Stage::print_job, actions::baski_yerel},
    {"baski_png", Stage::print_job, actions::baski_png},

    // baski/<name>.cpp
    {"print_qr", Stage::printer, actions::print_qr},
    {"print_layout_with_qr", Stage::printer, actions::print_layout_with_qr},
    // printer/<name>.cpp
    {"list_all_printers", Stage::printer, actions::list_all_printers},
    {"list_bluetooth_printers", Stage::printer, actions::list_bluetooth_printers},

    // actions/config.cpp
    {"config", Stage::basic, actions::config},
    // printer/list_printers.cpp
    {"list_printers", Stage::basic, actions::list_printers},
    // messaging/basic_actions.cpp
    {"ping", Stage::basic, actions::ping},
    {"echo", Stage::basic, actions::echo},
    {"time", Stage::basic, actions::time},
    {"test", Stage::basic, actions::test},
    {"system_info", Stage::basic, actions::system_info},
    {"working_directory", Stage::basic, actions::working_directory},
};

// True when no name is in two rows.
template <class Row, std::size_t size> consteval bool names_are_unique(const Row (&table)[size]) {
  for (std::size_t i = 0; i < size; ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (table[i].name == table[j].name) return false;
  return true;
}
static_assert(names_are_unique(actions_by_stage), "an action name is in more than one row");

// True when the rows of each stage stand together, in the order the stages run.
consteval bool rows_follow_the_stages(std::span<const Action> table) {
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table[i].stage < table[i - 1].stage) return false;
  return true;
}
static_assert(rows_follow_the_stages(actions_by_stage), "the rows are not in the order of the stages");

// What the virtual printer answers itself: the name of an action above and the virtual printer's
// handler of it, actions::virtual_printer::<name> in the file the comment above the row names.
// Where it runs, and what becomes of a request its handler leaves: `Stage` in messaging/action.hpp.
constexpr VirtualAction virtual_printer_actions[] = {
    // virtual_printer/replies.cpp
    {"config", actions::virtual_printer::config},
    {"list_printers", actions::virtual_printer::list_printers},
    {"list_all_printers", actions::virtual_printer::list_all_printers},
    {"list_bluetooth_printers", actions::virtual_printer::list_bluetooth_printers},
    // baski/<name>.cpp
    {"print_qr", actions::virtual_printer::print_qr},
    {"print_layout_with_qr", actions::virtual_printer::print_layout_with_qr},
};

static_assert(names_are_unique(virtual_printer_actions), "a name is in more than one row of the virtual printer's");

// The stage of the action of that name in the table of actions; none for a name it lacks.
consteval std::optional<Stage> stage_of(std::string_view name) {
  for (const Action& action : actions_by_stage)
    if (action.name == name) return action.stage;
  return std::nullopt;
}

// True when the virtual printer answers only actions of the table of actions, and only those of
// the stages it can reach: the printer actions, whose place it takes, and the basic actions.
consteval bool virtual_printer_answers_later_actions() {
  for (const VirtualAction& own : virtual_printer_actions) {
    const std::optional<Stage> stage = stage_of(own.name);
    if (!stage || (*stage != Stage::printer && *stage != Stage::basic)) return false;
  }
  return true;
}
static_assert(virtual_printer_answers_later_actions(),
              "the virtual printer answers an action that the table of actions lacks or runs before it");

// True when the virtual printer has a row of that name.
consteval bool virtual_printer_answers(std::string_view name) {
  return std::ranges::any_of(virtual_printer_actions, [&](const VirtualAction& own) { return own.name == name; });
}

// True when the virtual printer answers every printer action itself: the printer stage, which it
// takes the place of, then never leaves one to the basic actions.
consteval bool virtual_printer_answers_every_printer_action() {
  for (const Action& action : actions_by_stage)
    if (action.stage == Stage::printer && !virtual_printer_answers(action.name)) return false;
  return true;
}
static_assert(virtual_printer_answers_every_printer_action(),
              "a printer action is not answered by the virtual printer");

} // namespace

std::span<const Action> action_table() {
  return actions_by_stage;
}

std::span<const VirtualAction> virtual_printer_table() {
  return virtual_printer_actions;
}

} // namespace lumbex
