# Thin wrapper around CMake: `make run`, `make test`, `make bench`, `make test-sanitize`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench test-sanitize clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD) && ./vorkano

test: build
	@bash scripts/run-tests.sh $(BUILD)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@set -e; for b in $$(cat $(BUILD)/bench_list.txt); do ./$(BUILD)/$$b; done

# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own.
# Leaks are not reported: Qt, fontconfig and PulseAudio keep what they allocate until the process ends.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORKANO_SANITIZE=ON \
	  $$(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bash scripts/run-tests.sh $(SANITIZE_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
