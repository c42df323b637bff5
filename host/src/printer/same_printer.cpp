#include "printer/same_printer.hpp"

namespace lumbex {

bool same_printer(const YaziciBilgi& a, const YaziciBilgi& b) {
  return a.isim == b.isim && a.baglanti_turu == b.baglanti_turu && a.port_adi == b.port_adi &&
         a.bluetooth_kimligi == b.bluetooth_kimligi;
}

} // namespace lumbex
