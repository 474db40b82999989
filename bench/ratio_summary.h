// The run of a benchmark program, with the ratios of chosen medians printed at its end: an
// operation against its floor (the least the system can do for it), or one way of doing a thing
// against another, measured in the same run.
#pragma once

#include <span>
#include <string>

namespace quillmoor::bench {

// The median real time of `measured` over that of `against` (benchmark function names, e.g.
// "BM_RecordDisplay"). `aim` is the ratio it should stay within, 0 for none; `aimMicroseconds`
// the most `measured` should take, 0 for none.
struct Ratio {
  const char* what;
  const char* measured;
  const char* against;
  double aim = 0;
  double aimMicroseconds = 0;
};

// Runs the benchmarks that the command line selects, the repetitions of all of them interleaved
// at random (--benchmark_enable_random_interleaving=true unless the command line sets it), so
// that a noisy machine weighs on each alike, reported on standard output in the format that
// --benchmark_format asks for (console, json or csv); then prints `note` and each ratio whose
// two benchmarks ran, with its aim: after the console's table, or on standard error, so that
// JSON and CSV output stays whole. Returns the program's exit status.
int runWithRatios(int argc, char** argv, std::span<const Ratio> ratios, const std::string& note);

}  // namespace quillmoor::bench
