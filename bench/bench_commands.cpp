// Whole processes of the command line: the CPU time (user and system, as the kernel counts it
// for the ended child) of `quillmoor export IMAGE`, beside `cat IMAGE`, the least a program can
// do to give an image's bytes, both to /dev/null, started again and again in one run, the runs
// interleaved at random; and imports of files of 16 MiB, one of bad rows (every row a second
// row for record 0) and one of a single cell, with their peak memory (the program's own, read
// as it ends) beside the file's size.
//
// quillmoor_bench_commands [--runs=N] [--program=PATH] [benchmark flags]
//   N runs of each (50 unless told); the program defaults to quillmoor beside this one. The
//   image and the bad file are made under TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures.h"
#include "ratio_summary.h"

extern char** environ;

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "quillmoor_bench_commands: %s\n", what.c_str());
  std::exit(1);
}

struct Run {
  double cpuSeconds = 0;
  long peakKiB = 0;  // peak resident memory of the program itself, when asked for
  int status = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The peak resident memory of a process that is about to end (VmHWM, in KiB), or 0.
long peakOf(pid_t process) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(process) + "/status").c_str(), "r");
  if (status == nullptr) return 0;
  char line[256];
  long peak = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atol(line + 6);
  }
  std::fclose(status);
  return peak;
}

// Runs the arguments (argv[0] a path) with standard output and error to /dev/null; its CPU time
// as the kernel counts it for the ended child. With `peak`, the program is stopped as it ends
// (ptrace's exit event) and its own peak memory read then: the kernel's count for an ended
// child (ru_maxrss) would include the memory of the process that started it.
Run runOnce(std::vector<std::string> arguments, bool peak = false) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (!peak) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) fail("cannot start " + arguments[0] + ": " + std::strerror(spawned));
  } else {
    child = ::fork();
    if (child < 0) fail("cannot fork");
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  Run run;
  int status = 0;
  rusage usage{};
  for (;;) {
    if (::wait4(child, &status, 0, &usage) != child) fail("lost the started program");
    if (!WIFSTOPPED(status)) break;
    int deliver = 0;
    if (WSTOPSIG(status) == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
      run.peakKiB = peakOf(child);
    } else if (WSTOPSIG(status) == SIGTRAP && run.peakKiB == 0) {
      ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));  // after the exec
    } else {
      deliver = WSTOPSIG(status);
    }
    ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.status = exitStatus(status);
  return run;
}

std::string g_program;
std::string g_cat = "/bin/cat";
fs::path g_dir;
std::map<std::string, std::vector<long>> g_peaks;

std::string image() { return (g_dir / "game.sfc").string(); }
std::string badFile() { return (g_dir / "bad.csv").string(); }
std::string hugeCellFile() { return (g_dir / "huge_cell.csv").string(); }

void timeRuns(benchmark::State& state, const std::vector<std::string>& arguments, int expected, const char* name,
              bool peak = false) {
  for (auto _ : state) {
    const Run run = runOnce(arguments, peak);
    if (run.status != expected) {
      fail(arguments[0] + " ended with status " + std::to_string(run.status) + ", not " + std::to_string(expected));
    }
    state.SetIterationTime(run.cpuSeconds);
    g_peaks[name].push_back(run.peakKiB);
  }
}

void BM_ExportCpu(benchmark::State& state) { timeRuns(state, {g_program, "export", image()}, 0, "export"); }
void BM_CatCpu(benchmark::State& state) { timeRuns(state, {g_cat, image()}, 0, "cat"); }
void BM_ImportOfBadRowsCpu(benchmark::State& state) {
  timeRuns(state, {g_program, "import", image(), badFile()}, 1, "bad import", true);
}
void BM_ImportOfAHugeCellCpu(benchmark::State& state) {
  timeRuns(state, {g_program, "import", image(), hugeCellFile()}, 1, "huge cell", true);
}

long median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

constexpr bench::Ratio kRatios[] = {
    {"export's CPU time / cat's, the whole process", "BM_ExportCpu", "BM_CatCpu", 2.0},
};

// The files: a full-size image, 16 MiB of rows that all name record 0, and 16 MiB of one cell.
void makeFiles() {
  const char* tmp = std::getenv("TMPDIR");
  g_dir = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / ("quillmoor_bench_commands." + std::to_string(::getpid()));
  fs::create_directories(g_dir);
  testing::writeFile(image(), testing::makeImage());
  constexpr std::size_t kSize = 16 * 1024 * 1024;
  std::string bad = "Position\n";
  while (bad.size() + 2 <= kSize) bad += "0\n";
  testing::writeText(badFile(), bad);
  // One row whose move is a quoted cell of control characters that fills the file.
  bad = "Position,Move #\n0,\"";
  bad.resize(kSize - 2, '\x01');
  testing::writeText(hugeCellFile(), bad + "\"\n");
}

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  using namespace quillmoor;
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  g_program = (here / "quillmoor").string();
  int runs = 50;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--runs=")) {
      runs = std::max(1, std::atoi(argv[i] + 7));
    } else if (argument.starts_with("--program=")) {
      g_program = std::string(argument.substr(10));
    } else {
      rest.push_back(argv[i]);
    }
  }
  makeFiles();
  // One run of each first, so that no timed run pays for a cold file cache alone.
  runOnce({g_program, "export", image()});
  runOnce({g_cat, image()});
  for (auto* benchmark : {benchmark::RegisterBenchmark("BM_ExportCpu", BM_ExportCpu),
                          benchmark::RegisterBenchmark("BM_CatCpu", BM_CatCpu)}) {
    benchmark->UseManualTime()->Iterations(1)->Repetitions(runs)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMicrosecond);
  }
  for (auto* benchmark : {benchmark::RegisterBenchmark("BM_ImportOfBadRowsCpu", BM_ImportOfBadRowsCpu),
                          benchmark::RegisterBenchmark("BM_ImportOfAHugeCellCpu", BM_ImportOfAHugeCellCpu)}) {
    benchmark->UseManualTime()->Iterations(1)->Repetitions(std::max(1, runs / 10))->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
  }
  const int status = bench::runWithRatios(static_cast<int>(rest.size()), rest.data(), kRatios,
                                          std::to_string(runs) + " runs of each, CPU time of the whole process");
  const double fileMiB = static_cast<double>(fs::file_size(badFile())) / (1024.0 * 1024.0);
  const double boundMiB = 64.0 + 4.0 * fileMiB;
  for (const auto& [name, what] : {std::pair{"bad import", "peak memory, import of 16 MiB of bad rows"},
                                   std::pair{"huge cell", "peak memory, import of a 16 MiB cell"}}) {
    const double peakMiB = static_cast<double>(median(g_peaks[name])) / 1024.0;
    std::printf("  %-44s %7.1f MiB (file %.1f MiB; bound 64 MiB + 4 x file = %.0f MiB) %s\n", what, peakMiB, fileMiB,
                boundMiB, peakMiB <= boundMiB ? "within" : "OVER");
  }
  const Run exportPeak = runOnce({g_program, "export", image()}, true);
  const Run catPeak = runOnce({g_cat, image()}, true);
  std::printf("  %-44s %7ld KiB / %-7ld KiB\n", "peak memory, export / cat", exportPeak.peakKiB, catPeak.peakKiB);
  fs::remove_all(g_dir);
  return status;
}
