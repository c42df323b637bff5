// The data of the management requests yonetim_yedek and host_kur, read before anything runs.
#include "yonetim/host_kur.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

struct Case {
  std::string data;
  std::string read; // what was read, or the failure text
};

TEST(ManagementRequests, BackupTarget) {
  const Case cases[] = {
      {R"({"hedef":"C:\\y\\a.db"})", "C:\\y\\a.db"},
      {R"({"diger":[1,{}],"hedef":"ş.db"})", "ş.db"},
      {R"({"hedef":"a","hedef":"b"})", "b"}, // of a repeated key the last
      {R"({"hedef":5})", "Yedek yolu eksik"},
      {R"({"hedef":null})", "Yedek yolu eksik"},
      {R"({"Hedef":"a"})", "Yedek yolu eksik"},
      {"{}", "Yedek yolu eksik"},
      {"[]", "Yedek yolu eksik"},
      {R"(["a"])", "Yedek yolu eksik"},
      {R"("C:\\a.db")", "Yedek yolu eksik"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"hedef":"a"} x)", "trailing characters at line 1 column 15"},
  };
  for (const auto& c : cases) {
    const auto target = read_backup_target(c.data);
    EXPECT_EQ(target ? *target : target.error(), c.read) << c.data;
  }
}

TEST(ManagementRequests, HostInstall) {
  const Case cases[] = {
      {R"({"eklenti_id":"gobelinapmedkfjocaphinglembodkaf","tarayici":"edge"})",
       "gobelinapmedkfjocaphinglembodkaf edge"},
      {R"({"z":[1],"tarayici":"safari","eklenti_id":"x"})", "x safari"},
      {R"(["a"])", "Eklenti kimliği eksik"},
      {"7", "Eklenti kimliği eksik"},
      {R"({"tarayici":"chrome"})", "Eklenti kimliği eksik"},
      {R"({"eklenti_id":1,"tarayici":"chrome"})", "Eklenti kimliği eksik"},
      {R"({"eklenti_id":"x"})", "Tarayıcı eksik"},
      {R"({"eklenti_id":"x","tarayici":false})", "Tarayıcı eksik"},
      {R"({"eklenti_id":null,"tarayici":null})", "Eklenti kimliği eksik"},
      {"{", "EOF while parsing an object at line 1 column 1"},
  };
  for (const auto& c : cases) {
    const auto request = read_host_install_request(c.data);
    EXPECT_EQ(request ? *request->eklenti_id + " " + *request->tarayici : request.error(), c.read) << c.data;
  }
}

} // namespace
} // namespace lumbex
