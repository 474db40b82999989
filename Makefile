# The two commands:
#   make run    install what is missing, build, write demo.sfc here if absent, start Quillmoor
#   make test   install what is missing, build, run every test; then build and test the core
#               alone, without Qt, in build-nogui/
#   make clean  remove both build trees

ROOT       := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD      := $(ROOT)/build
BUILD_NOGUI := $(ROOT)/build-nogui
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
# Extra cmake options for both trees, e.g. CMAKE_FLAGS=-DQUILLMOOR_BENCH=OFF
CMAKE_FLAGS ?=
# Where make was started: demo.sfc is written here and Quillmoor starts here.
RUN_DIR    := $(CURDIR)
DEMO       := $(RUN_DIR)/demo.sfc

# cmake --build runs a make of its own; keep this make's flags and job server out of it.
CMAKE_BUILD = env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build

.PHONY: run test clean deps configure build demo configure-nogui build-nogui test-nogui

run: build demo
	cd "$(RUN_DIR)" && "$(BUILD)/bin/quillmoor"

test: build demo
	ctest --test-dir "$(BUILD)" --output-on-failure -j$(JOBS)
	$(MAKE) -f "$(ROOT)/Makefile" test-nogui

deps:
	bash "$(ROOT)/scripts/install-deps"

configure: deps
	cmake -S "$(ROOT)" -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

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

clean:
	rm -rf "$(BUILD)" "$(BUILD_NOGUI)"
