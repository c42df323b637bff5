// The one translation unit that compiles Asio's implementation.
#include <asio/impl/src.hpp>

#include "platform/asio_impl.hpp"

namespace lumbex::platform {

bool asio_implementation_uses_std_aligned_alloc() {
#if defined(ASIO_HAS_STD_ALIGNED_ALLOC)
  return true;
#else
  return false;
#endif
}

} // namespace lumbex::platform
