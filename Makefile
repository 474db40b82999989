# The two commands:
#   make run    install what is missing to build and run, build only the editor and the
#               demo-image tool, write demo.sfc here if absent, start Quillmoor
#   make test   install what is missing, build everything, run every test (with the install,
#               the desktop-file, AppStream and lintian checks and the unpacked package);
#               then build and test the core alone, without Qt, in build-nogui/, and every
#               test once more under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
#   make package  build everything and leave the Debian package in build/
#   make fuzz   run each fuzz target with libFuzzer for FUZZ_SECONDS (needs clang:
#               scripts/install-deps --with-fuzz)
#   make check-accessibility
#               start Quillmoor on a virtual screen and read its windows as a screen reader
#               does; fails when a shown control has neither a name, a label nor a description
#   make check-screen-reader
#               start Quillmoor with demo.sfc under Orca, the screen reader, walk its three
#               windows with the keyboard and fail when Orca leaves out an expected phrase
#   make check-follow-rewrites
#               start Quillmoor with an image on a virtual screen, rewrite the image from
#               outside as tools do, in loops, and print the boxes raised and the time until
#               the window follows; fails when a box comes up where none should
#   make clean  remove the build trees

ROOT       := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD      := $(ROOT)/build
BUILD_NOGUI := $(ROOT)/build-nogui
BUILD_ASAN := $(ROOT)/build-asan
BUILD_FUZZ := $(ROOT)/build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := names_file texts load save import
# Sanitizer reports end the test that meets them; leaks count as reports.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
# Extra cmake options for both trees, e.g. CMAKE_FLAGS=-DQUILLMOOR_BENCH=OFF
CMAKE_FLAGS ?=
# Where make was started: demo.sfc is written here and Quillmoor starts here.
RUN_DIR    := $(CURDIR)
DEMO       := $(RUN_DIR)/demo.sfc

# cmake --build runs a make of its own; keep this make's flags and job server out of it.
CMAKE_BUILD = env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build

.PHONY: run test clean deps deps-run configure configure-run build build-run demo demo-run package \
        configure-nogui build-nogui test-nogui configure-asan build-asan test-asan fuzz \
        check-accessibility check-screen-reader check-follow-rewrites

run: build-run demo-run
	cd "$(RUN_DIR)" && "$(BUILD)/bin/quillmoor"

# What make run needs, and no more: no GoogleTest, no Google Benchmark, no checkers. A tree
# that make test configured keeps its tests and benchmarks; a new one gets none.
deps-run:
	bash "$(ROOT)/scripts/install-deps" --for-run

configure-run: deps-run
	@if [ -f "$(BUILD)/CMakeCache.txt" ]; then \
	  cmake -S "$(ROOT)" -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS); \
	else \
	  cmake -S "$(ROOT)" -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=OFF -DQUILLMOOR_BENCH=OFF $(CMAKE_FLAGS); \
	fi

build-run: configure-run
	$(CMAKE_BUILD) "$(BUILD)" -j$(JOBS) --target quillmoor quillmoor_make_demo_image

demo-run: build-run
	@if [ -e "$(DEMO)" ]; then echo "$(DEMO) is there already; keeping it"; \
	else "$(BUILD)/bin/quillmoor_make_demo_image" "$(DEMO)"; fi

package: build
	$(CMAKE_BUILD) "$(BUILD)" --target package

test: build demo
	ctest --test-dir "$(BUILD)" --output-on-failure -j$(JOBS)
	$(MAKE) -f "$(ROOT)/Makefile" test-nogui
	$(MAKE) -f "$(ROOT)/Makefile" test-asan

deps:
	bash "$(ROOT)/scripts/install-deps"

configure: deps
	cmake -S "$(ROOT)" -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON -DQUILLMOOR_BENCH=ON $(CMAKE_FLAGS)

build: configure
	$(CMAKE_BUILD) "$(BUILD)" -j$(JOBS)

demo: build
	@if [ -e "$(DEMO)" ]; then echo "$(DEMO) is there already; keeping it"; \
	else "$(BUILD)/bin/quillmoor_make_demo_image" "$(DEMO)"; fi

configure-nogui: deps
	cmake -S "$(ROOT)" -B "$(BUILD_NOGUI)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUILLMOOR_GUI=OFF $(CMAKE_FLAGS)

build-nogui: configure-nogui
	$(CMAKE_BUILD) "$(BUILD_NOGUI)" -j$(JOBS)

test-nogui: build-nogui
	ctest --test-dir "$(BUILD_NOGUI)" --output-on-failure -j$(JOBS)

# The whole suite, core and window tests, built with both sanitizers in a tree of its own.
configure-asan: deps
	cmake -S "$(ROOT)" -B "$(BUILD_ASAN)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOOR_SANITIZE=ON -DQUILLMOOR_BENCH=OFF $(CMAKE_FLAGS)

build-asan: configure-asan
	$(CMAKE_BUILD) "$(BUILD_ASAN)" -j$(JOBS)

test-asan: build-asan
	env $(SANITIZER_ENV) ctest --test-dir "$(BUILD_ASAN)" --output-on-failure -j$(JOBS)

# libFuzzer runs: each target for FUZZ_SECONDS, starting from its checked-in corpus; what it
# finds goes to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/<target>/. The
# load and save targets write whole images, so their files go to memory when it can hold them.
fuzz:
	bash "$(ROOT)/scripts/install-deps" --with-fuzz
	CXX=clang++ cmake -S "$(ROOT)" -B "$(BUILD_FUZZ)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOOR_GUI=OFF \
	  -DQUILLMOOR_BENCH=OFF -DBUILD_TESTING=OFF -DQUILLMOOR_FUZZ=ON $(CMAKE_FLAGS)
	$(CMAKE_BUILD) "$(BUILD_FUZZ)" -j$(JOBS)
	@set -e; if [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi; for target in $(FUZZ_TARGETS); do \
	  mkdir -p "$(BUILD_FUZZ)/corpus/$$target" "$(BUILD_FUZZ)/findings/$$target"; \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  env $(SANITIZER_ENV) "$(BUILD_FUZZ)/bin/quillmoor_fuzz_$$target" -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix="$(BUILD_FUZZ)/findings/$$target/" -print_final_stats=1 \
	    "$(BUILD_FUZZ)/corpus/$$target" "$(ROOT)/fuzz/corpus/$$target"; \
	done

check-accessibility: build
	bash "$(ROOT)/scripts/install-deps" --with-accessibility-check
	bash "$(ROOT)/scripts/check-accessibility-tree" "$(BUILD)/bin"

check-screen-reader: build
	bash "$(ROOT)/scripts/install-deps" --with-screen-reader-check
	bash "$(ROOT)/scripts/check-screen-reader" "$(BUILD)/bin"

check-follow-rewrites: build
	bash "$(ROOT)/scripts/install-deps" --with-follow-check
	bash "$(ROOT)/scripts/check-follow-rewrites" "$(BUILD)/bin"

clean:
	rm -rf "$(BUILD)" "$(BUILD_NOGUI)" "$(BUILD_ASAN)" "$(BUILD_FUZZ)"
