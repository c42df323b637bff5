#include "baski/baski_yerel.hpp"

#include "baski/png_istegi.hpp"
#include "baski/print_reply.hpp"
#include "baski/print_target.hpp"
#include "baski/render_local_job.hpp"
#include "baski/selected_printer.hpp"
#include "baski/yerel_istek.hpp"
#include "context/on_baski.hpp"
#include "context/recent_jobs.hpp"
#include "messaging/yanit_builders.hpp"
#include "platform/sha256.hpp"
#include "printer/same_printer.hpp"

#include <cmath>

namespace lumbex {
namespace {

bool in_range(float value, float low, float high) {
  return std::isfinite(value) && value >= low && value <= high;
}

asio::awaitable<PrintOutcome> run_local_job(HostContext& ctx, std::optional<std::string> data) {
  auto selection = read_selected_printer(ctx.settings);
  if (!selection) co_return std::unexpected(std::move(selection).error());
  const std::optional<YaziciBilgi> selected = std::move(*selection);

  if (!data) co_return std::unexpected(gecersiz_istek("Baskı verisi geçersiz."));
  auto read = deserialize_yerel_istek(*data);
  if (!read) co_return std::unexpected(gecersiz_istek("Baskı verisi geçersiz."));
  data.reset();
  const YerelIstek& request = *read;

  if (!valid_job_id(request.is_kimligi)) co_return std::unexpected(gecersiz_istek("İş kimliği geçersiz."));
  if (!in_range(request.alt_bosluk_mm, 0, 10) || !in_range(request.alt_ilerletme_mm, 0, 20))
    co_return std::unexpected(gecersiz_istek("Alt boşluk veya kesme payı geçersiz."));

  // Rendering comes before the printer check: a bad label is reported as such whatever the printer.
  auto bytes = render_local_job(request);
  if (!bytes) co_return std::unexpected(std::move(bytes).error());

  if (request.hedef_yazici && (!selected || !same_printer(*selected, *request.hedef_yazici)))
    co_return std::unexpected(yazici_degisti());

  const ContentDigest digest = platform::sha256(serialize_yerel_istek(request));
  const JobRegistration registered = ctx.recent_jobs.add(request.is_kimligi, digest);
  if (registered == JobRegistration::other_content) co_return std::unexpected(ayni_kimlik());
  if (registered == JobRegistration::known) co_return BaskiDurumu::zaten_alindi;

  const PrintTarget target = print_target(ctx.sanal_yazici, selected);
  std::expected<void, BaskiHatasi> sent = check_print_target(ctx.spooler, target);
  if (sent) {
    PrintBuffers buffers{*bytes};
    if (auto transferred = co_await transfer(ctx, target, std::move(buffers), Road::job_print); !transferred)
      sent = std::unexpected(print_failure(target, transferred.error()));
  }

  // A label printed in text mode leaves no header printed ahead; a failure that sent nothing
  // leaves the paper as it was and lets the same job be sent again.
  if (sent || sent.error().belirsiz) {
    if (const auto key = on_baski_key(target)) ctx.pre_print.update_on_baski(*key, 0, "");
  } else {
    ctx.recent_jobs.forget(request.is_kimligi);
  }
  if (!sent) co_return std::unexpected(std::move(sent).error());
  co_return BaskiDurumu::aktarildi;
}

} // namespace

asio::awaitable<Yanit> actions::baski_yerel(HostContext& ctx, const Mesaj& request) {
  const PrintOutcome outcome = co_await run_local_job(ctx, request.data);
  co_return make_reply(build_print_reply(outcome));
}

} // namespace lumbex
