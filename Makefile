# One entry point: `make test` from a fresh clone, `make bench` for speed.
JOBS ?= $(shell nproc)
# A compiler cache, where one is installed, only speeds rebuilds up.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
TEST_DIR := build/test
BENCH_DIR := build/bench

.PHONY: all deps configure build test bench clean

all: build

deps:
	@sh tools/install-deps.sh

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DBROMA_SANITIZE=ON -DBROMA_TESTS=ON $(LAUNCHER)

configure: $(TEST_DIR)/build.ninja

build: deps configure
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DBROMA_SANITIZE=OFF -DBROMA_TESTS=OFF -DBROMA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
