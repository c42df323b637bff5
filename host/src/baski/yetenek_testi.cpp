#include "baski/yetenek_testi.hpp"

#include "baski/print_reply.hpp"
#include "baski/print_target.hpp"
#include "baski/selected_printer.hpp"
#include "context/on_baski.hpp"
#include "json/reader.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/commands/test_pages.hpp"

namespace lumbex {
namespace {

// The page a request names under "tur"; empty when `data` is missing, not JSON, not an object,
// or its "tur" is missing or not a string. Other keys are ignored.
std::string page_name(const std::optional<std::string>& data) {
  if (!data) return {};
  auto value = json::parse_value(*data);
  if (!value || !value->is_object()) return {};
  const auto kind = value->find("tur");
  if (kind == value->end() || !kind->is_string()) return {};
  return kind->get<std::string>();
}

std::optional<EscPosBytes> build_page(std::string_view name) {
  if (name == "serit") return build_capability_test_page();
  if (name == "turkce_font") return build_font_test_page();
  if (name == "turkce") return build_code_table_test_page();
  if (name == "bilgi") return build_selftest_page();
  return std::nullopt;
}

asio::awaitable<std::expected<void, BaskiHatasi>> run_test_page(HostContext& ctx,
                                                                const std::optional<std::string>& data) {
  // The name decides before anything else, the settings included.
  const auto page = build_page(page_name(data));
  if (!page) co_return std::unexpected(gecersiz_istek("Test türü geçersiz."));

  auto selected = read_selected_printer(ctx.settings);
  if (!selected) co_return std::unexpected(std::move(selected).error());

  const PrintTarget target = print_target(ctx.sanal_yazici, std::move(*selected));
  std::expected<void, BaskiHatasi> sent = check_print_target(ctx.spooler, target);
  if (sent) {
    PrintBuffers buffers{*page};
    if (auto transferred = co_await transfer(ctx, target, std::move(buffers), Road::job_print); !transferred)
      sent = std::unexpected(print_failure(target, transferred.error()));
  }

  // The page leaves the paper unlike a label header printed ahead: forget that header whenever
  // the page may have printed.
  if (sent || sent.error().belirsiz) {
    if (const auto key = on_baski_key(target)) ctx.pre_print.update_on_baski(*key, 0, "");
  }
  co_return sent;
}

} // namespace

asio::awaitable<Yanit> actions::yetenek_testi(HostContext& ctx, const Mesaj& request) {
  const auto sent = co_await run_test_page(ctx, request.data);
  const PrintOutcome outcome =
      sent ? PrintOutcome(BaskiDurumu::aktarildi) : PrintOutcome(std::unexpected(sent.error()));
  co_return make_reply(build_print_reply(outcome));
}

} // namespace lumbex
