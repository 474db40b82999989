// Whole processes: from the start of the program to its main window mapped on the X server, the
// editor beside a bare Qt Widgets window (quillmoor_bare_window, one combo box of 1582 entries),
// each started again and again in one run, the runs of both interleaved at random.
//
// The mapping is seen from outside the program: this one watches the root window's children
// (SubstructureNotify) on the display and takes the first MapNotify of a window whose _NET_WM_PID
// is the started process's. After each start it lets the window paint for a moment, ends the
// process and reads its peak resident size, which it prints beside the times.
//
// quillmoor_bench_start [--runs=N] [--editor=PATH] [--bare=PATH] [benchmark flags]
//   needs an X display (xvfb-run -a build/bin/quillmoor_bench_start); N starts of each program
//   (25 unless told); the programs default to quillmoor and quillmoor_bare_window beside this one
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ratio_summary.h"

extern char** environ;

namespace quillmoor {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "quillmoor_bench_start: %s\n", what.c_str());
  std::exit(1);
}

// The display, watched for the mapping of the root window's children.
class Display {
 public:
  Display() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection)) {
      fail("cannot open the X display (DISPLAY); run it under xvfb-run -a");
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
    if (error != nullptr) {
      std::free(error);
      fail("cannot watch the root window");
    }
    constexpr std::string_view kPid = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(kPid.size()), kPid.data()), nullptr);
    if (atom == nullptr) fail("cannot look up _NET_WM_PID");
    m_pidAtom = atom->atom;
    std::free(atom);
  }
  ~Display() { xcb_disconnect(m_connection); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Waits until a window of process `child` is mapped and returns when its MapNotify came in.
  // Fails when the process ends first or nothing is mapped within 30 seconds.
  Clock::time_point waitForMap(pid_t child, Clock::time_point start) {
    const int descriptor = xcb_get_file_descriptor(m_connection);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const Clock::time_point arrived = Clock::now();
        xcb_window_t mapped = XCB_NONE;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
          if (!map->override_redirect) mapped = map->window;
        }
        std::free(event);
        if (mapped != XCB_NONE && processOf(mapped) == child) return arrived;
      }
      if (xcb_connection_has_error(m_connection)) fail("lost the X display");
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) fail("the program ended before it showed a window");
      if (Clock::now() - start > std::chrono::seconds(30)) fail("the program showed no window within 30 s");
      pollfd ready{descriptor, POLLIN, 0};
      ::poll(&ready, 1, 100);
    }
  }

 private:
  pid_t processOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
      pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
  }

  xcb_connection_t* m_connection;
  xcb_window_t m_root = XCB_NONE;
  xcb_atom_t m_pidAtom = XCB_NONE;
};

Display& display() {
  static Display instance;
  return instance;
}

// The environment of this program, on the X display whatever QT_QPA_PLATFORM said.
std::vector<char*> childEnvironment() {
  static std::string platform = "QT_QPA_PLATFORM=xcb";
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("QT_QPA_PLATFORM=")) continue;
    environment.push_back(*entry);
  }
  environment.push_back(platform.data());
  environment.push_back(nullptr);
  return environment;
}

struct Start {
  double seconds = 0;
  long peakKiB = 0;
};

// Starts `program` with no arguments (its output to /dev/null), waits for its window to be
// mapped, lets it paint for a moment, ends it and reads its peak resident size.
Start startOnce(const std::string& program) {
  Display& watched = display();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> environment = childEnvironment();
  std::string path = program;
  char* arguments[] = {path.data(), nullptr};

  pid_t child = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = ::posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) fail("cannot start " + program + ": " + std::strerror(spawned));
  const Clock::time_point mapped = watched.waitForMap(child, start);

  // The first frame is painted shortly after the mapping; the peak memory includes it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) fail("lost the started program");
  return {std::chrono::duration<double>(mapped - start).count(), usage.ru_maxrss};
}

std::string g_editor;
std::string g_bare;
std::map<std::string, std::vector<long>> g_peaks;

void timeStart(benchmark::State& state, const std::string& program, const char* name) {
  for (auto _ : state) {
    const Start started = startOnce(program);
    state.SetIterationTime(started.seconds);
    g_peaks[name].push_back(started.peakKiB);
  }
}

void BM_EditorStarts(benchmark::State& state) { timeStart(state, g_editor, "editor"); }
void BM_BareWindowStarts(benchmark::State& state) { timeStart(state, g_bare, "bare window"); }

long median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

constexpr bench::Ratio kRatios[] = {
    {"editor started, window mapped / bare window", "BM_EditorStarts", "BM_BareWindowStarts", 1.15},
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  using namespace quillmoor;
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  g_editor = (here / "quillmoor").string();
  g_bare = (here / "quillmoor_bare_window").string();
  int runs = 25;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--runs=")) {
      runs = std::max(1, std::atoi(argv[i] + 7));
    } else if (argument.starts_with("--editor=")) {
      g_editor = std::string(argument.substr(9));
    } else if (argument.starts_with("--bare=")) {
      g_bare = std::string(argument.substr(7));
    } else {
      rest.push_back(argv[i]);
    }
  }

  // One start of each before the timed ones, so that no run pays for a cold file cache alone.
  startOnce(g_editor);
  startOnce(g_bare);
  for (auto* benchmark : {benchmark::RegisterBenchmark("BM_EditorStarts", BM_EditorStarts),
                          benchmark::RegisterBenchmark("BM_BareWindowStarts", BM_BareWindowStarts)}) {
    benchmark->UseManualTime()->Iterations(1)->Repetitions(runs)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
  }
  const int status = bench::runWithRatios(static_cast<int>(rest.size()), rest.data(), kRatios,
                                          std::to_string(runs) + " starts of each, exec to the window mapped");
  const long editorPeak = median(g_peaks["editor"]);
  const long barePeak = median(g_peaks["bare window"]);
  if (editorPeak > 0 && barePeak > 0) {
    std::printf("  %-44s %7ld KiB / %-7ld KiB = %5.2f  %s 1.1\n", "peak memory, editor / bare window (medians)",
                editorPeak, barePeak, static_cast<double>(editorPeak) / static_cast<double>(barePeak),
                static_cast<double>(editorPeak) <= 1.1 * static_cast<double>(barePeak) ? "within" : "OVER");
  }
  return status;
}
