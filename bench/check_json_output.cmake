# Runs BENCHMARK with --benchmark_format=json on the benchmarks FILTER selects, briefly, and
# fails unless standard output is one JSON document that lists their runs and the ratio summary
# went to standard error.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${BENCHMARK}" --benchmark_format=json "--benchmark_filter=${FILTER}"
                        --benchmark_min_time=0.01
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCHMARK}: exit status ${rc}\n${out}${err}")
endif()
# One document and nothing else: CMake's reader would stop at its end and take no notice of
# anything after it.
string(STRIP "${out}" document)
if(NOT document MATCHES "^{.*}$" OR document MATCHES "Ratios of medians")
  message(FATAL_ERROR "standard output holds more than one JSON document:\n${out}")
endif()
string(JSON runs ERROR_VARIABLE problem LENGTH "${out}" benchmarks)
if(problem)
  message(FATAL_ERROR "standard output is no JSON document with its benchmarks (${problem}):\n${out}")
endif()
if(runs EQUAL 0)
  message(FATAL_ERROR "the JSON lists no run:\n${out}")
endif()
string(FIND "${err}" "Ratios of medians" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no ratio summary on standard error:\n${err}")
endif()
