#include "platform/sha256.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <cstdlib>
#include <limits>

namespace lumbex::platform {
namespace {

// An open algorithm provider, closed when it goes out of scope.
class Sha256Provider {
public:
  Sha256Provider() {
    if (BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) std::abort();
  }
  ~Sha256Provider() { BCryptCloseAlgorithmProvider(handle_, 0); }
  Sha256Provider(const Sha256Provider&) = delete;
  Sha256Provider& operator=(const Sha256Provider&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

} // namespace

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> out{};
  // The built-in provider does not fail on valid arguments; a failure means a broken
  // system, which the program does not try to survive.
  const Sha256Provider provider;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(provider.get(), &hash, nullptr, 0, nullptr, 0, 0) < 0) std::abort();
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
