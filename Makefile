# Everything a fresh Debian machine needs: `make run` and `make test` install what is
# missing, configure and build.
PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libpng-dev zlib1g-dev libchafa-dev libglib2.0-dev libgif-dev console-data vgabios tmux \
            clang libclang-rt-14-dev clang-tidy python3 libvterm-dev libtsm-dev \
            libansilove-dev ansilove libdeflate-dev hyperfine libncurses-dev emscripten node-acorn chromium \
            libzip-dev epubcheck
JOBS ?= $(shell nproc)

.PHONY: all deps build run install test test-default check-names test-sanitize fuzz bench clean \
        format web \
        serve-web test-web bench-web

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build/CMakeCache.txt:
	cmake --preset default

build: build/CMakeCache.txt
	cmake --build build -j$(JOBS)

# Only what the reader needs: the reader, its picture program and the issue folder.
# Compiler and linker lines show while something is built; "Built target" lines and
# an unchanged configuration say nothing.
RUN_TARGETS := nocturnix issue
run: deps build/CMakeCache.txt
	@{ cmake --build build -j$(JOBS) --target $(RUN_TARGETS) 2>&1; echo $$? >build/.run-status; } \
	  | grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^-- |make\[[0-9]+\]: (Entering|Leaving)' \
	  || true
	@exit $$(cat build/.run-status)
	@build/bin/nocturnix

# The programs, the issue folder and the man pages under PREFIX (DESTDIR is honoured).
PREFIX ?= /usr/local
INSTALL_TARGETS := nocturnix nocturnix-replay ansiview issue-pack issue
install: deps build/CMakeCache.txt
	cmake --build build -j$(JOBS) --target $(INSTALL_TARGETS)
	cmake --install build --prefix $(PREFIX) --strip

test: deps test-default check-names test-sanitize fuzz test-web

test-default: build
	ctest --preset default -j$(JOBS)

# The naming rules of .clang-tidy over every source of the default build
# (tools/naming/fix_names.sh renames what breaks them).
check-names: build
	tools/naming/check_names.sh build

test-sanitize:
	cmake --preset sanitize
	cmake --build build-sanitize -j$(JOBS)
	ctest --preset sanitize -j$(JOBS)

# Every fuzz target (clang, libFuzzer, ASan + UBSan) for a short bounded run on a copy
# of its seeds and regression inputs.
FUZZ_SECONDS ?= 20
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)
	tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	for b in build/bench-bin/bench-*; do $$b; done

# The reader in a web page: build/web/ is a static site (index.html, nocturnix.js,
# nocturnix.wasm, nocturnix.data). Debian's emscripten finds Debian's node modules
# (acorn) only through NODE_PATH. The native build makes the fonts, the picture tables
# and the issue's files first.
export NODE_PATH := /usr/share/nodejs
WEB_PORT ?= 8080
web: deps build/CMakeCache.txt
	cmake --build build -j$(JOBS) --target issue picture-compile web-font-data nocturnix-replay \
	  web-edition
	cmake --preset web
	cmake --build --preset web -j$(JOBS)

serve-web: web
	@echo "http://127.0.0.1:$(WEB_PORT)/"
	cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The web build's layer probes, then the page in headless Chromium against the headless
# runner's PNGs, real input events, console errors and idle CPU.
test-web: web
	ctest --preset web
	node --test tests/web/browser.test.mjs tests/web/edition.test.mjs

# Download size, first frame and idle CPU of the page, written to bench/web/README.md's
# figures on standard output.
bench-web: web
	node bench/web/measure.mjs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-debug build-sanitize build-fuzz build-web
