// The registration status as the management screen reads it: each browser's member in key
// order, the warning only when there is one.
#include "yonetim/registration_status.hpp"

#include "json/writer.hpp"
#include "yonetim/tarayici.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(RegistrationStatus, WrittenInKeyOrderWithTheWarningOnlyWhenGiven) {
  KurulumDurumu status;
  status.edge = BrowserRegistration{true, json::Value::array({"b", "a"}), "C:\\m\\edge.json"};
  status.firefox.izinler = json::Value::object({{"z", 1}, {"y", nullptr}});
  EXPECT_EQ(json::write_compact(kurulum_durumu_value(status)),
            R"({"chrome":{"guncel":false,"izinler":null,"kayit":null},)"
            R"("edge":{"guncel":true,"izinler":["b","a"],"kayit":"C:\\m\\edge.json"},)"
            R"("firefox":{"guncel":false,"izinler":{"y":null,"z":1},"kayit":null}})");
  status.uyari = "edge: x · firefox: y";
  EXPECT_EQ(json::write_compact(kurulum_durumu_value(status)),
            R"({"chrome":{"guncel":false,"izinler":null,"kayit":null},)"
            R"("edge":{"guncel":true,"izinler":["b","a"],"kayit":"C:\\m\\edge.json"},)"
            R"("firefox":{"guncel":false,"izinler":{"y":null,"z":1},"kayit":null},"uyari":"edge: x · firefox: y"})");
  for (const auto& browser : all_browsers())
    EXPECT_EQ(&registration_of(status, browser), browser.name == "chrome" ? &status.chrome
                                                 : browser.name == "edge" ? &status.edge
                                                                          : &status.firefox)
        << browser.name;
}

} // namespace
} // namespace lumbex
