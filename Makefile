# Thin wrapper around CMake: `make run`, `make test`, `make bench`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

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

clean:
	rm -rf $(BUILD)
