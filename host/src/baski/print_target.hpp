#pragma once
#include "ayarlar/records.hpp"
#include "baski/sonuc.hpp"
#include "main/host_context.hpp"
#include "platform/spooler.hpp"
#include "virtual_printer/config.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

namespace lumbex {

// Where finished bytes go: the virtual printer when one is configured, else the selected
// printer by its connection kind; none when no printer is selected.
enum class BaskiHedefi { sanal, secilmedi, windows, bluetooth, ag };

// The target of a print, first match wins: a configured virtual printer, no selected printer,
// then the selected printer's connection kind.
BaskiHedefi choose_print_target(const std::optional<YaziciBilgi>& secili, const std::optional<SanalYazici>& sanal);

// Success when the Windows printer may be printed to: refused when the spooler does not list
// it under exactly this name (YAZICI_BULUNAMADI) or lists it "Offline" (YAZICI_BAGLI_DEGIL);
// a list that cannot be read lets the print go on.
std::expected<void, BaskiHatasi> check_windows_printer_ready(platform::Spooler& spooler, std::string_view isim);

// Sends the bytes to the virtual printer: a failure before the connection was made is
// BASKI_BASLAMADI, one after it SONUC_BELIRSIZ, both with the transfer's own message.
asio::awaitable<std::expected<void, BaskiHatasi>> send_to_virtual_target(const SanalYazici& sanal,
                                                                         std::span<const std::uint8_t> bytes);

// Hands the bytes to a Windows printer as a RAW document; any failure is SONUC_BELIRSIZ.
std::expected<void, BaskiHatasi> send_raw_to_windows_printer(platform::Spooler& spooler, std::string_view isim,
                                                             std::span<const std::uint8_t> bytes);

// The failure of a target that takes no bytes: YAZICI_SECILMEDI or DESTEKLENMEYEN_BAGLANTI.
BaskiHatasi refusal_of(BaskiHedefi hedef);

// Sends finished ESC/POS bytes, unchanged, to the one target of the print (the Windows
// printer only after its preflight) and maps the outcome to success or a print failure.
asio::awaitable<std::expected<void, BaskiHatasi>> send_escpos_to_target(HostContext& ctx,
                                                                        std::span<const std::uint8_t> bytes,
                                                                        const std::optional<YaziciBilgi>& secili,
                                                                        const std::optional<SanalYazici>& sanal);

} // namespace lumbex
