# `make test` from a fresh clone, `make demo` for a sounding drawn headless
# to a GIF image, `make bench` for speed.
JOBS ?= $(shell nproc)
# A compiler cache, where one is installed, only speeds rebuilds up.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
TEST_DIR := build/test
BENCH_DIR := build/bench
CLANG_DIR := build/clang
FUZZ_DIR := build/fuzz
DEMO_DIR := build/demo
# make fuzz FUZZ_TIME=300 FUZZ_JOBS=6 FUZZ_TARGETS="text dates"
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=

.PHONY: all deps configure build test demo bench clang fuzz fuzz-build clean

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

# A real sounding converted to a DM file and drawn by the program's
# automatic mode under a virtual X server; prints the image's path.
demo: deps
	cmake -S . -B $(DEMO_DIR)/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DBROMA_SANITIZE=OFF -DBROMA_TESTS=OFF $(LAUNCHER)
	cmake --build $(DEMO_DIR)/build -j $(JOBS) --target broma_program mksnfile
	@sh tools/demo.sh $(DEMO_DIR)/build/broma $(DEMO_DIR)/build/tools/mksnfile $(DEMO_DIR)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DBROMA_SANITIZE=OFF -DBROMA_TESTS=OFF -DBROMA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

# The whole tree with clang++, warnings as errors (the tests stay on g++).
clang: deps
	cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBROMA_WERROR=ON \
	  -DBROMA_TESTS=ON -DBROMA_BENCH=ON $(LAUNCHER)
	cmake --build $(CLANG_DIR) -j $(JOBS)

# libFuzzer targets of fuzz/ with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBROMA_FUZZ=ON -DBROMA_WERROR=ON \
	  -DBROMA_TESTS=OFF $(LAUNCHER)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	sh fuzz/make-corpus.sh $(FUZZ_DIR)/corpus

fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZ_DIR) $(FUZZ_TIME) $(FUZZ_JOBS) $(FUZZ_TARGETS)

clean:
	rm -rf build
