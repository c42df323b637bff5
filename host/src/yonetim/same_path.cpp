/*
 * Decides whether two path texts match by splitting each into the components that count and
 * comparing them pair by pair, with only a leading drive letter compared without regard to case.
 */
#include "yonetim/same_path.hpp"

#include <string>
#include <vector>

namespace lumbex {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The components that count; a leading separator is kept as an empty first component.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  // The empty component marks a rooted path: "/a" gives ["", "a"] and "a" gives ["a"], so their
  // sizes differ and they never match.
  if (!path.empty() && is_separator(path.front())) out.emplace_back();
  std::size_t at = 0;
  while (at < path.size()) {
    // Runs of separators are skipped, so "a//b/" gives ["a", "b"] and a trailing separator adds
    // nothing.
    while (at < path.size() && is_separator(path[at]))
      ++at;
    std::size_t end = at;
    while (end < path.size() && !is_separator(path[end]))
      ++end;
    if (end > at) {
      const std::string_view part = path.substr(at, end - at);
      // "." counts only as the very first component of a relative path.
      if (part != "." || (out.empty() && at == 0)) out.push_back(part);
    }
    at = end;
  }
  return out;
}

bool has_drive(std::string_view part) {
  return part.size() >= 2 && is_ascii_letter(part[0]) && part[1] == ':';
}

} // namespace

bool same_registration_path(std::string_view a, std::string_view b) {
  const auto left = components(a);
  const auto right = components(b);
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    std::string_view x = left[i];
    std::string_view y = right[i];
    // The drive is looked for only in the first component, and only when both sides have one.
    // "C:\x" against "c:/x" compares 'c' with 'c', and then ":" with ":".
    if (i == 0 && has_drive(x) && has_drive(y)) {
      if (lower(x[0]) != lower(y[0])) return false;
      x.remove_prefix(1);
      y.remove_prefix(1);
    }
    // Everything past the drive letter is compared byte for byte, so "C:\Dir" and "c:\dir" differ.
    if (x != y) return false;
  }
  return true;
}

} // namespace lumbex
