# The front door; CMake does the work. Each command installs the packages that it lacks.
#
#   make          the installation, in build/release/quelvane/
#   make test     every test but the long ones (PRESET=asan or PRESET=tsan runs them under a sanitizer; LONG=1 adds
#                 the long ones, run beside the others)
#   make test-long  only the tests that take minutes under a sanitizer
#   make demo     an example project, with its result
#   make bench    every benchmark
#   make screenshots  what the runtime shows, as PNG files in build/screenshots/
#   make lint     clang-format and clang-tidy

PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
CMAKE_OPTIONS ?=
LONG ?=
TEST_SELECTION := $(if $(LONG),,--label-exclude long)

.PHONY: all setup configure everything test test-long demo bench lint clean screenshots

all: configure
	cmake --build $(BUILD) --parallel $(JOBS) --target installation

setup:
	@tools/setup.sh

configure: setup
	@cmake --preset $(PRESET) --log-level=WARNING $(CMAKE_OPTIONS) >/dev/null

everything: configure
	cmake --build $(BUILD) --parallel $(JOBS)

test: everything
	ctest --test-dir $(BUILD) --parallel $(JOBS) --output-on-failure --no-tests=error $(TEST_SELECTION)

test-long: everything
	ctest --test-dir $(BUILD) --parallel $(JOBS) --output-on-failure --no-tests=error --label-regex long

demo: all
	@tools/demo.sh $(BUILD)/quelvane

bench: everything
	@bench/run.sh $(BUILD)

screenshots: all
	@tools/screenshots.sh $(BUILD)

lint: setup
	tools/format.sh --check
	tools/tidy.sh

clean:
	rm -rf build
