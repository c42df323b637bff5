#include "platform/sha256.hpp"

// The one-shot SHA256() and the EVP interface go through OpenSSL 3's provider machinery,
// whose first use costs more than a whole start of the host; the plain SHA-256 functions
// hash directly and need no set-up. OpenSSL 3 marks them deprecated, not removed.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace lumbex::platform {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> out{};
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, bytes.data(), bytes.size());
  SHA256_Final(out.data(), &context);
  return out;
}

} // namespace lumbex::platform
