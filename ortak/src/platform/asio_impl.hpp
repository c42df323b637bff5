#pragma once

namespace lumbex::platform {

// Whether the file that compiles Asio's implementation saw Asio's std::aligned_alloc
// support switched on; every other file must see the same configuration.
bool asio_implementation_uses_std_aligned_alloc();

} // namespace lumbex::platform
