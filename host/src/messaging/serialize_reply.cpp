#include "messaging/yanit.hpp"

#include "json/writer.hpp"

namespace lumbex {

void serialize_reply(const Yanit& reply, std::string& out) {
  json::TextWriter w(out, json::Style::compact);
  w.begin_object();
  w.key("result");
  w.string(reply.result);
  w.key("timestamp");
  w.unsigned_number(reply.timestamp);
  w.key("echo");
  w.optional_string(reply.echo);
  w.key("system");
  if (reply.system) {
    const SistemBilgisi& s = *reply.system;
    w.begin_object();
    w.key("os");
    w.string(s.os);
    w.key("arch");
    w.string(s.arch);
    w.key("process_id");
    w.unsigned_number(s.process_id);
    w.key("user");
    w.string(s.user);
    w.key("working_directory");
    w.string(s.working_directory);
    w.key("executable_path");
    w.string(s.executable_path);
    w.end_object();
  } else {
    w.null();
  }
  w.key("_messageId");
  w.optional_string(reply._messageId);
  w.end_object();
}

} // namespace lumbex
