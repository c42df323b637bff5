#include "platform/sha256.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <cstdlib>
#include <limits>

namespace lumbex::platform {
namespace {

// The process-wide SHA-256 provider, opened on first use and kept open.
BCRYPT_ALG_HANDLE sha256_provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) std::abort();
    return handle;
  }();
  return provider;
}

} // namespace

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> out{};
  // The built-in provider does not fail on valid arguments; a failure means a broken
  // system, which the program does not try to survive.
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(sha256_provider(), &hash, nullptr, 0, nullptr, 0, 0) < 0) std::abort();
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const auto chunk =
        static_cast<ULONG>(left > std::numeric_limits<ULONG>::max() ? std::numeric_limits<ULONG>::max() : left);
    if (BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data)), chunk, 0) < 0) std::abort();
    data += chunk;
    left -= chunk;
  }
  if (BCryptFinishHash(hash, out.data(), static_cast<ULONG>(out.size()), 0) < 0) std::abort();
  BCryptDestroyHash(hash);
  return out;
}

} // namespace lumbex::platform
