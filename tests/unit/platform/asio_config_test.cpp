// Asio's inline functions must have one body in the whole program, so its configuration may
// not depend on what a file includes before Asio.
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/asio_impl.hpp"

#include <asio/detail/config.hpp>
#include <gtest/gtest.h>

namespace {

constexpr bool here_uses_std_aligned_alloc =
#if defined(ASIO_HAS_STD_ALIGNED_ALLOC)
    true;
#else
    false;
#endif

TEST(AsioConfig, AFileIncludingStandardHeadersFirstSeesTheImplementationsConfiguration) {
  EXPECT_EQ(here_uses_std_aligned_alloc, lumbex::platform::asio_implementation_uses_std_aligned_alloc());
}

} // namespace
