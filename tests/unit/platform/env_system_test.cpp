#include "platform/env.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

namespace {

using lumbex::platform::EnvValue;
using lumbex::platform::read_env;
using lumbex::platform::set_env;

TEST(Env, SetReadAndRemove) {
  set_env("LUMBEX_ENV_TEST", "Çalışma – klasör");
  auto v = read_env("LUMBEX_ENV_TEST");
  EXPECT_EQ(v.state, EnvValue::State::set);
  EXPECT_EQ(v.value, "Çalışma – klasör");
  EXPECT_EQ(lumbex::path_to_utf8(v.path), "Çalışma – klasör");

  set_env("LUMBEX_ENV_TEST", "");
  v = read_env("LUMBEX_ENV_TEST");
  EXPECT_EQ(v.state, EnvValue::State::set);
  EXPECT_EQ(v.value, "");

  set_env("LUMBEX_ENV_TEST", std::nullopt);
  EXPECT_EQ(read_env("LUMBEX_ENV_TEST").state, EnvValue::State::unset);
}

} // namespace
