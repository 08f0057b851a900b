// The firewall registry with 200 definition files, the port conflict check against
// socket tables of 1,000 and 10,000 sockets (growth should stay linear), and reading one
// definition file of 2,000 and 8,000 services (and of 20,000 sections without ports)
// beside a plain getline parse of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "getline_sections.h"
#include "service/firewall.h"
#include "service/port_conflict.h"
#include "service/service_conf.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

constexpr char kHeader[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n";

// A simulated appliance with the settings, `files` definition files of two services
// each, and a TCP socket table of `sockets` lines.
class Appliance {
 public:
  Appliance(int files, int sockets) : simulation_(root_) {
    root_.Write("/etc/vemoinfo.conf", "admin_port=5000\nsecure_admin_port=5001\nftpport=21\n");
    root_.Write("/etc.defaults/vemoinfo.conf", "maxservices=128\n");
    for (int i = 0; i < files; ++i) {
      const std::string name = "pkg" + std::to_string(i);
      root_.Write("/usr/local/etc/services.d/" + name + ".sc",
                  "[global]\nsupport_key=support_" + name + "\n[" + name +
                      "]\ndesc=\"D\"\ntitle=\"T\"\ndesc_key=\"pkg:desc\"\ndst.ports=\"" +
                      std::to_string(20000 + 2 * i) + "/tcp\"\n[" + name +
                      "_sync]\ndesc=\"S\"\ntitle=\"S\"\ndst.ports=\"" +
                      std::to_string(30000 + 2 * i) + ":" + std::to_string(30001 + 2 * i) +
                      "/tcp,udp\"\n");
    }
    std::string table = kHeader;
    char line[256];
    for (int i = 0; i < sockets; ++i) {
      // Ports spread over the whole range, every tenth one inside the checked range.
      const int port = i % 10 == 0 ? 40000 + i % 1000 : 1024 + (i * 7919) % 60000;
      std::snprintf(line, sizeof line,
                    "%6d: 0100007F:%04X 0A00020F:%04X 01 00000000:00000000 00:00000000 "
                    "00000000  1000        0 %d 1 0000000000000000 20 4 30 10 -1\n",
                    i, port, 50000 + i % 1000, 100000 + i);
      table += line;
    }
    root_.Write("/proc/net/tcp", table);
    root_.Write("/proc/net/tcp6", kHeader);
  }

 private:
  TempRoot root_;
  ScopedSimulation simulation_;
};

void BM_FirewallServiceEnum(benchmark::State& state) {
  Appliance appliance(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    VEMO_FIREWALL_SERVICE* list = nullptr;
    benchmark::DoNotOptimize(VEMOFirewallServiceEnum(&list));
    VEMOFirewallServiceFree(list);
  }
}
BENCHMARK(BM_FirewallServiceEnum)->Arg(200)->Unit(benchmark::kMillisecond);

// Ports in use only: the socket table is read and the range checked.
void BM_PortConflictInUse(benchmark::State& state) {
  Appliance appliance(0, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        VEMOServiceIsPortConflict("", "40000:41000", "tcp", VEMO_PORT_SOURCE_INUSE, nullptr));
  }
}
BENCHMARK(BM_PortConflictInUse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every source with a skipped service (the registry of 200 files and the virtual hosts
// are read too).
void BM_PortConflictAllSources(benchmark::State& state) {
  Appliance appliance(200, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        VEMOServiceIsPortConflict("pkg7", "40000:41000", "tcp", VEMO_PORT_SOURCE_ALL, nullptr));
  }
}
BENCHMARK(BM_PortConflictAllSources)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr char kBigFile[] = "/usr/local/etc/services.d/big.sc";

// A root with one definition file of `sections` services; `valid` false leaves out
// every section's ports, so that every section is refused.
std::unique_ptr<TempRoot> BigFileRoot(int sections, bool valid) {
  auto root = std::make_unique<TempRoot>();
  std::string text = "[global]\nversion=1\nsupport_key=support_big\n";
  for (int i = 0; i < sections; ++i) {
    text += "[svc" + std::to_string(i) + "]\ndesc=\"D\"\ntitle=\"T\"\ndesc_key=\"big:desc\"\n";
    if (valid) {
      text += "dst.ports=\"" + std::to_string(1024 + i % 60000) + "/tcp\"\n";
    }
  }
  root->Write(kBigFile, text);
  return root;
}

// Reads the file of range(0) sections; range(1) 0 leaves out the ports.
void BM_ServiceConfGet(benchmark::State& state) {
  auto root = BigFileRoot(static_cast<int>(state.range(0)), state.range(1) != 0);
  ScopedSimulation simulation(*root);
  for (auto _ : state) {
    VEMO_SERVICE_CONF_FILE* files = nullptr;
    benchmark::DoNotOptimize(VEMOServiceConfGet(kBigFile, &files));
    VEMOServiceConfFileFree(files);
  }
}
BENCHMARK(BM_ServiceConfGet)
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond);

// The counterpart: the same file read with std::getline into one map of entries per
// section.
void BM_ServiceConfGetline(benchmark::State& state) {
  auto root = BigFileRoot(static_cast<int>(state.range(0)), state.range(1) != 0);
  const std::string path = root->Host(kBigFile);
  for (auto _ : state) {
    const vemo::testing::GetlineSections sections = vemo::testing::GetlineParse(path);
    benchmark::DoNotOptimize(sections.data());
  }
}
BENCHMARK(BM_ServiceConfGetline)
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
