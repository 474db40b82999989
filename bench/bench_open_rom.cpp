// Speed of the Open ROM dialog's lists on the real file system, without any window: a directory
// of 100,000 entries (half of them images) opened through the dialog's lists beside `ls`
// listing the same directory, sorted, in the same run; and the dialog made and started, or
// shown again, in an ordinary directory.
//
// quillmoor_bench_open_rom [--entries=N] [benchmark flags]
//   --entries=N   the big directory's number of entries (100000 unless told), for a quick run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/wiring.h"
#include "fixtures.h"
#include "listing_workspace.h"
#include "loading/open_rom_dialog.h"
#include "platform/posix_file_system.h"
#include "ratio_summary.h"

extern char** environ;

namespace quillmoor {
namespace {

namespace fs = std::filesystem;
using bench::kBigDirectoryFolders;
using bench::listingWorkspace;
using bench::ListingWorkspace;
using testing::require;

// The dialog as the program makes it, on the real file system, started in `start`.
struct Dialog {
  testing::ScriptedMessages messages;
  PosixFileSystem fileSystem;
  OpenRomDialog dialog{fileSystem, messages, [](const std::string&, const std::string&) {}};
  explicit Dialog(const fs::path& start) {
    wireOpenRomDialog(dialog, [](Handler handler) { return handler; });
    dialog.start(start.string());
  }
};

std::size_t subdirectoryCount(const DirList& list) {
  std::size_t count = 0;
  for (const DirEntry& entry : list.entries()) count += entry.inChain ? 0 : 1;
  return count;
}

// The big directory opened in the dialog, from its parent: the directory list moves into it
// and the file list follows, as a double click on it does. Going back up is not timed.
void BM_OpenBigDirectory(benchmark::State& state) {
  ListingWorkspace& work = listingWorkspace();
  Dialog shown(work.parent);
  for (auto _ : state) {
    state.PauseTiming();
    shown.dialog.directoryList.setPath(work.parent.string());
    state.ResumeTiming();
    shown.dialog.directoryList.setPath(work.big.string());
  }
  require(shown.messages.shown.empty(), "opening the big directory showed a message box");
  require(shown.dialog.fileList.directory() == work.big.string(), "the file list did not follow");
  require(shown.dialog.fileList.files().size() == work.bigImages, "the file list does not hold every image");
  require(subdirectoryCount(shown.dialog.directoryList) == kBigDirectoryFolders, "the directory list lacks folders");
}
BENCHMARK(BM_OpenBigDirectory)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// `ls` lists the big directory, sorted by name (its default), to /dev/null, in the C locale.
void BM_LsBigDirectory(benchmark::State& state) {
  const std::string big = listingWorkspace().big.string();
  std::vector<std::string> environment{"LC_ALL=C"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with("LC_ALL=")) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string ls = "ls";
  std::vector<char*> argv{ls.data(), const_cast<char*>(big.c_str()), nullptr};
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "ls", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    require(spawned == 0, "ls cannot be started");
    int status = 0;
    ::waitpid(child, &status, 0);
    require(WIFEXITED(status) && WEXITSTATUS(status) == 0, "ls failed");
  }
}
BENCHMARK(BM_LsBigDirectory)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The dialog made and started in an ordinary directory: the drives read, both lists filled.
void BM_DialogStartsInAnOrdinaryDirectory(benchmark::State& state) {
  const fs::path& ordinary = listingWorkspace().ordinary;
  std::size_t files = 0;
  for (auto _ : state) {
    Dialog started(ordinary);
    files = started.dialog.fileList.files().size();
    benchmark::DoNotOptimize(files);
  }
  require(files == bench::kOrdinaryImages, "the ordinary directory's images are not listed");
}
BENCHMARK(BM_DialogStartsInAnOrdinaryDirectory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The dialog shown again in its ordinary directory: the drives and the directory read afresh.
void BM_DialogShownAgainInAnOrdinaryDirectory(benchmark::State& state) {
  Dialog shown(listingWorkspace().ordinary);
  for (auto _ : state) {
    shown.dialog.refresh();
  }
  require(shown.messages.shown.empty(), "showing the dialog again showed a message box");
  require(shown.dialog.fileList.files().size() == bench::kOrdinaryImages, "the images are not listed");
}
BENCHMARK(BM_DialogShownAgainInAnOrdinaryDirectory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr bench::Ratio kRatios[] = {
    {"big directory opened / ls of it, sorted", "BM_OpenBigDirectory", "BM_LsBigDirectory", 2},
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  std::vector<char*> arguments = quillmoor::bench::takeEntriesFlag(argc, argv);
  quillmoor::bench::listingWorkspace();  // made before any timing
  const std::string note = std::to_string(quillmoor::bench::bigDirectoryEntries()) + " entries in " +
                           quillmoor::bench::listingWorkspace().big.string();
  return quillmoor::bench::runWithRatios(static_cast<int>(arguments.size()), arguments.data(), quillmoor::kRatios,
                                         note);
}
