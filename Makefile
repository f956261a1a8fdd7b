# The Quillfin: build, run and test on a Debian machine.
.PHONY: all deps build run test bench fuzz install package clean

PREFIX ?= /usr/local

JOBS ?= $(shell nproc)
DEMO_DIR ?= demo

all: build

deps:
	@bash scripts/deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLFIN_TESTS=OFF
	cmake --build build -j $(JOBS) --target quillfin

# Starts the program in a demo data directory holding the supplied configuration file and the
# sample book. The files are copied only when absent, so changes made in the demo are kept.
run: build
	@bash scripts/demo.sh "$(DEMO_DIR)"
	cd "$(DEMO_DIR)" && exec "$(CURDIR)/build/quillfin"

test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLFIN_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# Installs the program, its supplied files and the man page under PREFIX.
install: build
	cmake --install build --prefix "$(PREFIX)"

# A Debian package of the same files under /usr: build/quillfin_VERSION_ARCH.deb.
package: build
	cd build && cpack -G DEB

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLFIN_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do echo "== $$b"; $$b; done | tee build-bench/bench.log
	@echo "== every ratio beside its goal ($$(nproc) cores, load$$(uptime | sed 's/.*load average//'))"
	@grep "goal" build-bench/bench.log

# Runs every fuzz target FUZZ_RUNS times from its corpus, then merges the inputs that reached new
# code into tests/fuzz/corpus/NAME, which make test replays.
FUZZ_RUNS ?= 10000000
fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFIN_FUZZ=ON \
	  -DQUILLFIN_TESTS=OFF -DQUILLFIN_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build-fuzz "$(FUZZ_RUNS)"

clean:
	rm -rf build build-test build-bench build-fuzz
