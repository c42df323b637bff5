#include "virtual_printer/socket_address.hpp"

#include <asio/ip/address_v6.hpp>

#include <charconv>
#include <cstdint>

namespace lumbex {
namespace {

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Decimal digits only (leading zeros allowed), up to the given maximum.
std::optional<std::uint64_t> read_decimal(std::string_view text, std::uint64_t max) {
  if (!all_digits(text)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

// Four dotted decimal octets; an octet of more than one digit may not start with 0.
std::optional<asio::ip::address_v4> read_ipv4(std::string_view text) {
  asio::ip::address_v4::bytes_type bytes{};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t dot = i < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, dot);
    if (part.size() > 3 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
    const auto value = read_decimal(part, 255);
    if (!value) return std::nullopt;
    bytes[i] = static_cast<unsigned char>(*value);
    text.remove_prefix(i < 3 ? dot + 1 : dot);
  }
  return asio::ip::address_v4(bytes);
}

std::optional<asio::ip::address_v6> read_ipv6(std::string_view text) {
  std::uint32_t scope = 0;
  if (const auto percent = text.find('%'); percent != std::string_view::npos) {
    const auto value = read_decimal(text.substr(percent + 1), 0xFFFFFFFFu);
    if (!value) return std::nullopt;
    scope = static_cast<std::uint32_t>(*value);
    text = text.substr(0, percent);
  }
  // Only the characters of an IPv6 address (with an embedded IPv4 tail) are passed on.
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    if (!ok) return std::nullopt;
  }
  asio::error_code error;
  auto address = asio::ip::make_address_v6(std::string(text), error);
  if (error) return std::nullopt;
  address.scope_id(scope);
  return address;
}

} // namespace

std::optional<asio::ip::tcp::endpoint> parse_socket_address(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto port = read_decimal(text.substr(colon + 1), 0xFFFF);
  if (!port) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    const auto v6 = read_ipv6(host.substr(1, host.size() - 2));
    if (!v6) return std::nullopt;
    return asio::ip::tcp::endpoint(*v6, static_cast<unsigned short>(*port));
  }
  const auto v4 = read_ipv4(host);
  if (!v4) return std::nullopt;
  return asio::ip::tcp::endpoint(*v4, static_cast<unsigned short>(*port));
}

std::string socket_address_text(const asio::ip::tcp::endpoint& address) {
  const auto ip = address.address();
  std::string text;
  if (ip.is_v4()) {
    text = ip.to_v4().to_string();
  } else {
    auto v6 = ip.to_v6();
    const auto scope = v6.scope_id();
    v6.scope_id(0);
    text.append("[").append(v6.to_string());
    if (scope != 0) text.append("%").append(std::to_string(scope));
    text.append("]");
  }
  text.append(":").append(std::to_string(address.port()));
  return text;
}

bool is_loopback_target(const asio::ip::tcp::endpoint& address) {
  if (address.port() == 0) return false;
  const auto ip = address.address();
  if (ip.is_v4()) return ip.to_v4().to_bytes()[0] == 127;
  auto v6 = ip.to_v6();
  v6.scope_id(0);
  return v6 == asio::ip::address_v6::loopback();
}

} // namespace lumbex
