# The two commands of the README, and the rest of the project's chores.
# Each installs the Debian packages it needs, configures and builds first.

BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
SANITIZE_FLAGS = -DSOLVE3_SANITIZE=ON
else
BUILD_DIR ?= build
SANITIZE_FLAGS =
endif

CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(SANITIZE_FLAGS)

.PHONY: all deps run test bench build

all: build

deps:
	@sh tools/deps.sh build app test

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/solve3

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps
	@sh tools/deps.sh bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSOLVE3_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/solver_bench
