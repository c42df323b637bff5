#pragma once
#include <asio/ip/tcp.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// Reads a socket address written "IP:port" (IPv6 in brackets, optionally with a numeric
// "%scope" inside them); no host names, no blanks. None when the text is not such an address.
std::optional<asio::ip::tcp::endpoint> parse_socket_address(std::string_view text);

// The standard text of a socket address: "a.b.c.d:port", or "[v6]:port" with "%scope" inside
// the brackets only when the scope id is not 0.
std::string socket_address_text(const asio::ip::tcp::endpoint& address);

// True for an IPv4 address 127.x.x.x or the IPv6 address ::1, with a port other than 0.
bool is_loopback_target(const asio::ip::tcp::endpoint& address);

} // namespace lumbex
