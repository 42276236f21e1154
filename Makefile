# The two commands of the README: `make demo` and `make test`.
BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD?= build-bench
DEB_BUILD  ?= build-deb
JOBS       ?= $(shell nproc)
# The window tests need a display: without one, run the suite under a virtual X server.
XVFB       ?= $(if $(DISPLAY),,$(shell command -v xvfb-run >/dev/null 2>&1 && echo xvfb-run -a))

.PHONY: all deps build demo test bench deb install clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORK_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)/src/lork

test: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORK_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORK_TESTS=OFF -DLORK_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target lork tncsim
	@for b in $(BENCH_BUILD)/bench/*_bench; do taskset -c 0 $$b; done
	@taskset -c 0 bash bench/ingest.sh $(BENCH_BUILD)
	@bash bench/window.sh $(BENCH_BUILD)

# The Debian package lork_<version>_<arch>.deb in this folder.
deb: deps
	@cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORK_TESTS=OFF >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@cd $(DEB_BUILD) && cpack -G DEB >/dev/null && cp lork_*.deb ..
	@ls lork_*.deb

# Installs under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(DEB_BUILD)
