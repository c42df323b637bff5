#pragma once
#include <string_view>

namespace lumbex {

// True when two path texts name the same file as registrations compare them: component by
// component, "\" and "/" both separating; repeated separators, a trailing separator and "."
// components other than a leading one do not count; the drive letter is compared without
// regard to case and everything else exactly. A path that starts with a separator differs
// from one that does not.
bool same_registration_path(std::string_view a, std::string_view b);

} // namespace lumbex
