/*
 * Runs the selected benchmarks through a reporter that forwards each call to the display and
 * records medians on the way, then divides chosen medians by one another. The command line is
 * adjusted and its format read before the library parses it. The display is then chosen, and the
 * ratios are looked up by benchmark function name once the run is over. Times are held in
 * nanoseconds throughout and turned into units only when printed.
 */
#include "ratio_summary.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string_view>
#include <thread>
#include <vector>

namespace quillmoor::bench {

namespace {

// Passes everything on to the report on standard output, and keeps the median real time of
// every benchmark, in nanoseconds.
class MedianReporter : public benchmark::BenchmarkReporter {
 public:
  explicit MedianReporter(benchmark::BenchmarkReporter& display) : m_display(display) {}

  bool ReportContext(const Context& context) override { return m_display.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      // Medians are aggregates, which the library reports only for repeated benchmarks; without
      // repetitions nothing is kept here and the ratio is skipped later.
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
      // The adjusted time is in the run's own unit, so dividing by units per second gives seconds:
      // 2.5 us / 1e6 * 1e9 = 2500 ns. The key leaves out benchmark arguments, so of several
      // variants of one function the last reported wins.
      m_medians[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
    m_display.ReportRuns(reports);
  }
  void Finalize() override { m_display.Finalize(); }

  // Null when no median was kept under that name; otherwise points into the map.
  const double* median(const std::string& name) const {
    const auto it = m_medians.find(name);
    return it == m_medians.end() ? nullptr : &it->second;
  }

 private:
  benchmark::BenchmarkReporter& m_display;
  std::map<std::string, double> m_medians;
};

// The --benchmark_format the command line gives (the last one counts), "console" without one.
std::string_view outputFormat(const std::vector<char*>& arguments) {
  constexpr std::string_view kFormat = "--benchmark_format=";
  std::string_view format = "console";
  for (const char* argument : arguments) {
    if (std::string_view(argument).starts_with(kFormat)) format = std::string_view(argument).substr(kFormat.size());
  }
  return format;
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// An aim with its two decimals, the second left out when it is a zero: "1.15", "1.1", "5.0".
std::string aimText(double aim) {
  std::string text = fixed(aim, 2);
  if (text.back() == '0') text.pop_back();
  return text;
}

// The unit is chosen before rounding, so 999,999 ns prints as "1000.00 us".
std::string shortTime(double nanoseconds) {
  char text[32];
  if (nanoseconds >= 1e6) {
    std::snprintf(text, sizeof text, "%.2f ms", nanoseconds / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.2f us", nanoseconds / 1e3);
  }
  return text;
}

}  // namespace

int runWithRatios(int argc, char** argv, std::span<const Ratio> ratios, const std::string& note) {
  std::vector<char*> arguments(argv, argv + argc);
  constexpr std::string_view kInterleave = "--benchmark_enable_random_interleaving";
  bool interleaveGiven = false;
  for (const char* argument : arguments)
    interleaveGiven = interleaveGiven || std::string_view(argument).starts_with(kInterleave);
  std::string interleave = std::string(kInterleave) + "=true";
  // Goes right after the program name, so argc must be at least 1. The vector holds a pointer into
  // `interleave`, which must therefore outlive the parsing.
  if (!interleaveGiven) arguments.insert(arguments.begin() + 1, interleave.data());
  // Read before Initialize, which removes the flags it recognizes from the arguments.
  const bool console = outputFormat(arguments) == "console";
  // Counted before the closing null is added, so that the null is not taken for an argument.
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  // The console's table as it always was; JSON and CSV as Google Benchmark writes them (it
  // refuses an unknown format in Initialize).
  benchmark::ConsoleReporter table(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                           : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::BenchmarkReporter& display = console ? table : *benchmark::CreateDefaultDisplayReporter();
  MedianReporter reporter(display);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // After the console's table; on standard error after JSON or CSV, which stay whole.
  std::FILE* summary = console ? stdout : stderr;
  // Keeps the report ahead of the summary when both streams end up in one place.
  std::fflush(stdout);
  std::fprintf(summary, "\nRatios of medians (real time), %u cores; %s\n", std::thread::hardware_concurrency(),
               note.c_str());
  for (const Ratio& ratio : ratios) {
    const double* measured = reporter.median(ratio.measured);
    const double* against = reporter.median(ratio.against);
    // Also keeps the division below from a zero divisor.
    if (measured == nullptr || against == nullptr || *against <= 0) continue;
    const double value = *measured / *against;
    std::string aims;
    // Compares the unrounded ratio: 1.154 against an aim of 1.15 prints as 1.15 yet is "OVER
    // 1.15".
    if (ratio.aim > 0) aims += std::string(value <= ratio.aim ? "within " : "OVER ") + aimText(ratio.aim);
    if (ratio.aimMicroseconds > 0) {
      if (!aims.empty()) aims += ", ";
      aims += std::string(*measured <= ratio.aimMicroseconds * 1e3 ? "under " : "NOT under ") +
              shortTime(ratio.aimMicroseconds * 1e3);
    }
    std::fprintf(summary, "  %-44s %10s / %-10s = %5.2f  %s\n", ratio.what, shortTime(*measured).c_str(),
                 shortTime(*against).c_str(), value, aims.c_str());
  }
  // A missed aim shows only in the text; the exit status stays 0.
  return 0;
}

}  // namespace quillmoor::bench
