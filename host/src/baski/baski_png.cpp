#include "baski/baski_png.hpp"

#include "ayarlar/store.hpp"
#include "baski/png_istegi.hpp"
#include "baski/print_reply.hpp"
#include "baski/print_target.hpp"
#include "baski/selected_printer.hpp"
#include "context/on_baski.hpp"
#include "context/recent_jobs.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/goruntu/fast_raster.hpp"
#include "printer/goruntu/raster.hpp"
#include "printer/print_image_gdi.hpp"
#include "printer/same_printer.hpp"

namespace lumbex {
namespace {

// One baski_png job after its request was registered: what it prints with and what it leaves.
struct PngJob {
  const DecodedPngRequest& decoded;
  const PrintTarget& target;
  BaskiOlcusu measures;
  SabitUstKisim header;
  std::uint32_t printed_ahead = 0; // header rows of the next label printed ahead
};

// The label's ESC/POS bytes for a target that takes them. A placement the emitters cannot
// make sends nothing and is reported as a print that did not start.
std::expected<EscPosBytes, BaskiHatasi> render_png_job(PngJob& job) {
  const PngIstegi& request = job.decoded.request;
  const GreyImage& image = job.decoded.image;
  std::expected<EscPosBytes, std::string> bytes;
  if (request.baski_yontemi == BaskiYontemi::resim) {
    bytes = emit_feed_raster_job(image, job.measures);
  } else if (request.hizli) {
    const AltKisim bottom{request.alt_bosluk_mm, request.alt_ilerletme_mm, request.kagidi_kes, true};
    bytes = emit_fast_raster(image, job.measures, bottom, request.qr_kutulari);
  } else {
    // The selected printer decides the advance, also when the label goes to the virtual printer.
    const AltKisim bottom{request.alt_bosluk_mm, request.alt_ilerletme_mm, request.kagidi_kes,
                          selected_is_bluetooth(job.target)};
    auto label = emit_label_raster(image, job.measures, bottom, job.header);
    if (!label) return std::unexpected(baski_baslamadi(label.error()));
    job.printed_ahead = label->printed_ahead;
    return std::move(label->bytes);
  }
  if (!bytes) return std::unexpected(baski_baslamadi(bytes.error()));
  return std::move(*bytes);
}

// Checks the target, then prints on it: a Windows printer asked for an image gets a GDI page,
// every other target the rendered ESC/POS bytes.
asio::awaitable<PrintOutcome> print_to_target(HostContext& ctx, PngJob& job) {
  const PrintTarget& target = job.target;
  if (auto checked = check_print_target(ctx.spooler, target); !checked) co_return std::unexpected(checked.error());

  if (target.kind == TargetKind::windows && job.decoded.request.baski_yontemi == BaskiYontemi::resim) {
    const GdiSonucu page = print_image_gdi(ctx.gdi, target.selected->isim, job.decoded.image, job.measures);
    switch (page.kind) {
    case GdiSonucu::Kind::Tamam:
      co_return BaskiDurumu::aktarildi;
    case GdiSonucu::Kind::Baslamadi:
      co_return std::unexpected(baski_baslamadi(page.message));
    case GdiSonucu::Kind::Belirsiz:
      co_return std::unexpected(sonuc_belirsiz(page.message));
    }
  }

  auto bytes = render_png_job(job);
  if (!bytes) co_return std::unexpected(std::move(bytes).error());
  PrintBuffers buffers{*bytes};
  auto sent = co_await transfer(ctx, target, std::move(buffers), Road::job_print);
  if (!sent) co_return std::unexpected(print_failure(target, sent.error()));
  co_return BaskiDurumu::aktarildi;
}

asio::awaitable<PrintOutcome> run_png_job(HostContext& ctx, std::optional<std::string> data) {
  auto selection = read_selected_printer(ctx.settings);
  if (!selection) co_return std::unexpected(std::move(selection).error());
  const std::optional<YaziciBilgi> selected = std::move(*selection);

  auto parsed = parse_png_request(data);
  if (!parsed) co_return std::unexpected(std::move(parsed).error());
  data.reset();
  const PngIstegi& request = parsed->request;

  if (request.hedef_yazici && (!selected || !same_printer(*selected, *request.hedef_yazici)))
    co_return std::unexpected(yazici_degisti());

  const JobRegistration registered = ctx.recent_jobs.add(request.is_kimligi, parsed->digest);
  if (registered == JobRegistration::other_content) co_return std::unexpected(ayni_kimlik());
  if (registered == JobRegistration::known) co_return BaskiDurumu::zaten_alindi;

  const PrintTarget target = print_target(ctx.sanal_yazici, selected);
  const std::optional<std::string> preprint_key = on_baski_key(target);
  const std::uint32_t printed_rows =
      preprint_key ? ctx.pre_print.rows_already_printed(*preprint_key, request.sabit_imza) : 0;
  PngJob job{*parsed, target, BaskiOlcusu{request.css_genislik, request.olcek, request.sol_bosluk, request.ust_bosluk},
             SabitUstKisim{request.sabit_ust_px, printed_rows, request.on_baski}, 0};

  PrintOutcome outcome = co_await print_to_target(ctx, job);

  if (preprint_key) {
    if (outcome)
      ctx.pre_print.update_on_baski(*preprint_key, job.printed_ahead, request.sabit_imza);
    else if (outcome.error().belirsiz)
      ctx.pre_print.update_on_baski(*preprint_key, 0, "");
  }
  if (!outcome && !outcome.error().belirsiz) ctx.recent_jobs.forget(request.is_kimligi);
  co_return outcome;
}

} // namespace

asio::awaitable<Yanit> actions::baski_png(HostContext& ctx, const Mesaj& request) {
  const PrintOutcome outcome = co_await run_png_job(ctx, request.data);
  co_return make_reply(build_print_reply(outcome));
}

} // namespace lumbex
