#include "messaging/serialize_reply.hpp"

#include "json/record.hpp"

namespace lumbex {
namespace {

constexpr auto sistem_bilgisi_record = json::record<SistemBilgisi>(
    "SistemBilgisi", json::field("os", &SistemBilgisi::os), json::field("arch", &SistemBilgisi::arch),
    json::field("process_id", &SistemBilgisi::process_id), json::field("user", &SistemBilgisi::user),
    json::field("working_directory", &SistemBilgisi::working_directory),
    json::field("executable_path", &SistemBilgisi::executable_path));

constexpr auto yanit_record = json::record<Yanit>(
    "Yanit", json::field("result", &Yanit::result), json::field("timestamp", &Yanit::timestamp),
    json::field("echo", &Yanit::echo), json::field("system", &Yanit::system, json::optional(sistem_bilgisi_record)),
    json::field("_messageId", &Yanit::_messageId));

} // namespace

void serialize_reply(const Yanit& reply, std::string& out) {
  json::TextWriter w(out, json::Style::compact);
  yanit_record.write(w, reply);
}

} // namespace lumbex
