// Linux stand-in for the Bluetooth LE stack: the devices scripted in
// $LUMBEX_SIM_DIR/ble.json. Writes are appended to $LUMBEX_SIM_DIR/ble/<address>.bin with one
// line per write in <address>.writes ("<bytes> with|without"); scans, connects and
// disconnects are logged in $LUMBEX_SIM_DIR/ble/log.txt. Without LUMBEX_SIM_DIR there is no
// adapter. All calls run on the awaiting coroutine's executor.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/ble.hpp"
#include "platform/env.hpp"
#include "platform/file_detail.hpp"

namespace lumbex::platform {

namespace {

// The simulated devices are described in one small JSON file.
constexpr std::size_t max_world_file_bytes = 1024 * 1024;

using namespace std::chrono_literals;

std::optional<BleAddress> parse_address(const std::string& text) {
  BleAddress a{};
  unsigned v[6];
  char tail = 0;
  if (text.size() != 17 ||
      std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) != 6)
    return std::nullopt;
  for (int i = 0; i < 6; ++i)
    a[i] = static_cast<std::uint8_t>(v[i]);
  return a;
}

std::string address_file_stem(const BleAddress& a) {
  return format_ble_address(a, '-');
}
std::string address_text(const BleAddress& a) {
  return format_ble_address(a, ':');
}

// "0000xxxx-0000-1000-8000-00805f9b34fb" or a 16-bit short form "xxxx".
std::optional<BleUuid> parse_uuid(std::string text) {
  std::erase(text, '-');
  if (text.size() == 4) text = "0000" + text + "00001000800000805f9b34fb";
  if (text.size() != 32) return std::nullopt;
  BleUuid u;
  for (std::size_t i = 0; i < 16; ++i) {
    unsigned v = 0;
    if (std::sscanf(text.substr(i * 2, 2).c_str(), "%2x", &v) != 1) return std::nullopt;
    u.bytes[i] = static_cast<std::uint8_t>(v);
  }
  return u;
}

// One scripted device and what happened to it in this process.
struct SimDevice {
  BleAddress address{};
  std::optional<std::string> name;
  std::chrono::milliseconds advertise_after{0};
  std::vector<BleService> services;
  int connect_failures = 0;
  std::chrono::milliseconds connect_delay{0};
  std::chrono::milliseconds write_delay{0};
  std::set<int> failing_writes; // 1-based numbers of the write calls that fail
  std::string write_error = "GATT yazma hatası";
  bool connected = false;
  int writes = 0;
};

// The whole simulated world of one stack.
struct SimWorld {
  WaitClock& clock;
  std::filesystem::path out_dir;
  std::size_t adapters = 1;
  std::optional<std::string> manager_error;
  std::vector<SimDevice> devices;
  std::optional<WaitClock::TimePoint> scan_started;

  void log(const std::string& line) const {
    std::ofstream(out_dir / "log.txt", std::ios::app | std::ios::binary) << line << '\n';
  }
  SimDevice* find(const BleAddress& a) {
    for (auto& d : devices)
      if (d.address == a) return &d;
    return nullptr;
  }
};

std::expected<void, std::string> load_world(SimWorld& w, const std::filesystem::path& file) {
  const auto text = detail::read_regular_file(file, max_world_file_bytes);
  if (!text) return {}; // no file: one adapter, no device
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::unexpected(std::string("ble.json okunamadı"));
  try {
    w.adapters = j.value("adapters", std::size_t{1});
    if (j.contains("manager_error")) w.manager_error = j.at("manager_error").get<std::string>();
    for (const auto& jd : j.value("devices", nlohmann::json::array())) {
      SimDevice d;
      auto address = parse_address(jd.at("address").get<std::string>());
      if (!address) return std::unexpected("ble.json: geçersiz adres " + jd.at("address").get<std::string>());
      d.address = *address;
      if (jd.contains("name") && !jd.at("name").is_null()) d.name = jd.at("name").get<std::string>();
      d.advertise_after = std::chrono::milliseconds(jd.value("advertise_after_ms", 0));
      d.connect_failures = jd.value("connect_failures", 0);
      d.connect_delay = std::chrono::milliseconds(jd.value("connect_delay_ms", 0));
      d.write_delay = std::chrono::milliseconds(jd.value("write_delay_ms", 0));
      for (int n : jd.value("failing_writes", std::vector<int>{}))
        d.failing_writes.insert(n);
      d.write_error = jd.value("write_error", d.write_error);
      for (const auto& js : jd.value("services", nlohmann::json::array())) {
        BleService s;
        auto su = parse_uuid(js.at("uuid").get<std::string>());
        if (!su) return std::unexpected(std::string("ble.json: geçersiz UUID"));
        s.uuid = *su;
        for (const auto& jc : js.value("characteristics", nlohmann::json::array())) {
          auto cu = parse_uuid(jc.at("uuid").get<std::string>());
          if (!cu) return std::unexpected(std::string("ble.json: geçersiz UUID"));
          s.characteristics.push_back(
              BleCharacteristic{*cu, s.uuid, static_cast<std::uint8_t>(jc.value("properties", 0))});
        }
        d.services.push_back(std::move(s));
      }
      w.devices.push_back(std::move(d));
    }
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(std::string("ble.json okunamadı: ") + e.what());
  }
  return {};
}

class SimPeripheral final : public BlePeripheral {
public:
  SimPeripheral(std::shared_ptr<SimWorld> w, SimDevice& d) : BlePeripheral(w->clock), world_(std::move(w)), dev_(d) {}
  BleAddress address() const override { return dev_.address; }
  asio::awaitable<BleResult<void>> connect() override {
    world_->log("connect " + address_text(dev_.address));
    co_await world_->clock.sleep(dev_.connect_delay);
    if (dev_.connect_failures > 0) {
      --dev_.connect_failures;
      co_return std::unexpected(BleError{"Bağlantı reddedildi"});
    }
    dev_.connected = true;
    co_return BleResult<void>{};
  }
  asio::awaitable<BleResult<void>> discover_services() override {
    if (!dev_.connected) co_return std::unexpected(BleError{"Cihaz bağlı değil"});
    co_return BleResult<void>{};
  }
  std::vector<BleService> services() const override { return dev_.services; }
  asio::awaitable<BleResult<void>> write(const BleCharacteristic&, std::span<const std::uint8_t> bytes,
                                         BleWriteType type) override {
    co_await world_->clock.sleep(dev_.write_delay);
    if (!dev_.connected) co_return std::unexpected(BleError{"Cihaz bağlı değil"});
    if (dev_.failing_writes.contains(++dev_.writes)) co_return std::unexpected(BleError{dev_.write_error});
    const auto stem = address_file_stem(dev_.address);
    std::ofstream(world_->out_dir / (stem + ".bin"), std::ios::app | std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(world_->out_dir / (stem + ".writes"), std::ios::app | std::ios::binary)
        << bytes.size() << (type == BleWriteType::with_response ? " with" : " without") << '\n';
    co_return BleResult<void>{};
  }

protected:
  asio::awaitable<BleResult<std::optional<BlePeripheralProperties>>> do_properties() override {
    co_return std::optional<BlePeripheralProperties>(BlePeripheralProperties{dev_.address, dev_.name});
  }
  asio::awaitable<BleResult<bool>> do_is_connected() override { co_return dev_.connected; }
  asio::awaitable<BleResult<void>> do_disconnect() override {
    world_->log("disconnect " + address_text(dev_.address));
    dev_.connected = false;
    co_return BleResult<void>{};
  }

private:
  std::shared_ptr<SimWorld> world_;
  SimDevice& dev_;
};

// Reports every device once per scan, each at its advertising delay after the scan started.
class SimEventStream final : public BleEventStream {
public:
  explicit SimEventStream(std::shared_ptr<SimWorld> w) : world_(std::move(w)) {
    for (std::size_t i = 0; i < world_->devices.size(); ++i)
      order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
      return world_->devices[a].advertise_after < world_->devices[b].advertise_after;
    });
  }
  asio::awaitable<std::optional<BleEvent>> next() override {
    while (!world_->scan_started)
      co_await world_->clock.sleep(50ms);
    if (next_ >= order_.size()) {
      co_await world_->clock.sleep_until(WaitClock::TimePoint::max());
      co_return std::nullopt;
    }
    const SimDevice& d = world_->devices[order_[next_]];
    co_await world_->clock.sleep_until(*world_->scan_started + d.advertise_after);
    ++next_; // only once delivered: a wait abandoned by its caller keeps the event
    co_return BleEvent{BleEventKind::device_discovered, d.address};
  }

private:
  std::shared_ptr<SimWorld> world_;
  std::vector<std::size_t> order_;
  std::size_t next_ = 0;
};

class SimAdapter final : public BleAdapter {
public:
  explicit SimAdapter(std::shared_ptr<SimWorld> w) : BleAdapter(w->clock), world_(std::move(w)) {}
  asio::awaitable<BleResult<void>> start_scan() override {
    world_->log("scan start");
    world_->scan_started = world_->clock.now();
    co_return BleResult<void>{};
  }
  asio::awaitable<BleResult<std::unique_ptr<BleEventStream>>> events() override {
    co_return std::unique_ptr<BleEventStream>(std::make_unique<SimEventStream>(world_));
  }

protected:
  asio::awaitable<BleResult<void>> do_stop_scan() override {
    world_->log("scan stop");
    world_->scan_started.reset();
    co_return BleResult<void>{};
  }
  asio::awaitable<BleResult<std::shared_ptr<BlePeripheral>>> do_peripheral(const BleAddress& id) override {
    SimDevice* d = world_->find(id);
    if (!d) co_return std::unexpected(BleError{"Cihaz bulunamadı"});
    co_return std::shared_ptr<BlePeripheral>(std::make_shared<SimPeripheral>(world_, *d));
  }

private:
  std::shared_ptr<SimWorld> world_;
};

class SimManager final : public BleManager {
public:
  explicit SimManager(std::shared_ptr<SimWorld> w) : world_(std::move(w)) {}
  asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() override {
    std::vector<std::shared_ptr<BleAdapter>> list;
    for (std::size_t i = 0; i < world_->adapters; ++i)
      list.push_back(std::make_shared<SimAdapter>(world_));
    co_return list;
  }

private:
  std::shared_ptr<SimWorld> world_;
};

// Reads its scripted world on first use, so a process that never touches Bluetooth reads
// and creates nothing in the simulation folder.
class SimBleStack final : public BleStack {
public:
  explicit SimBleStack(WaitClock& clock) : clock_(clock) {}
  asio::awaitable<BleResult<std::shared_ptr<BleManager>>> manager() override {
    std::call_once(loaded_, [this] { load(); });
    if (load_error_) co_return std::unexpected(BleError{*load_error_});
    if (world_->manager_error) co_return std::unexpected(BleError{*world_->manager_error});
    co_return std::shared_ptr<BleManager>(std::make_shared<SimManager>(world_));
  }

private:
  void load() {
    world_ = std::make_shared<SimWorld>(SimWorld{clock_, {}});
    const EnvValue dir = read_env("LUMBEX_SIM_DIR");
    if (dir.state == EnvValue::State::unset || dir.path.empty()) {
      world_->adapters = 0;
      return;
    }
    world_->out_dir = dir.path / "ble";
    std::error_code ec;
    std::filesystem::create_directories(world_->out_dir, ec);
    if (auto loaded = load_world(*world_, dir.path / "ble.json"); !loaded) load_error_ = std::move(loaded).error();
  }

  WaitClock& clock_;
  std::once_flag loaded_;
  std::shared_ptr<SimWorld> world_;
  std::optional<std::string> load_error_;
};

} // namespace

std::unique_ptr<BleStack> make_ble_stack(WaitClock& clock) {
  return std::make_unique<SimBleStack>(clock);
}

} // namespace lumbex::platform
