# The Debian packages each target needs, one list a target: `make run` installs only
# what the reader needs, `make test` what the test suite adds, and so on. A target
# installs the lists it names with deps-NAME (deps-run deps-test ...), only what is
# missing. A new dependency goes into the list of the target that needs it.
# The whole tree is configured, so the libraries of the other programs are here too
# (issue-edition's libpng and libzip: 0.7 MB).
PACKAGES_run   := cmake g++ make pkg-config zlib1g-dev libgif-dev libchafa-dev libglib2.0-dev \
                  vgabios libpng-dev libzip-dev libarchive-dev
# The suites: GoogleTest, the fallback font, the content scripts, the fuzzers (clang,
# libFuzzer), the naming check (clang-tidy), the e-book's check (epubcheck), the
# SSH door's (sshd and the ssh client), ansiview's pictures against ansilove and the
# screen in pixels read back (sixel2png).
PACKAGES_test  := libgtest-dev libgmock-dev console-data python3 ansilove \
                  clang libclang-rt-14-dev clang-tidy epubcheck openssh-server libsixel-bin
# Google Benchmark and what the benchmarks measure against, and sshd for the SSH
# door's load test. `make test` builds the benchmarks too, so that they keep
# compiling, and so installs this list as well.
PACKAGES_bench := libbenchmark-dev libvterm-dev libtsm-dev libansilove-dev ansilove \
                  libdeflate-dev libncurses-dev hyperfine openssh-server
# The web build (emscripten; python3 draws the icons, finishes the site and serves it
# for `make serve-web`; brotli writes its brotli copies).
PACKAGES_web   := emscripten node-acorn python3 brotli
# The browser the web page is tested and measured in.
PACKAGES_browser := chromium
# The SSH door: OpenSSH's server (and with it the client and ssh-keygen).
PACKAGES_door  := openssh-server
JOBS ?= $(shell nproc)

DEPS := deps-run deps-test deps-bench deps-web deps-browser deps-door
.PHONY: all deps $(DEPS) configure-run configure-all build run install test test-default \
        check-names test-sanitize fuzz bench clean format web serve-web test-web bench-web \
        door door-stop

all: build

# Every list, for a machine that does everything.
deps: $(DEPS)

$(DEPS): deps-%:
	@missing=""; for p in $(PACKAGES_$*); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

# The build folder without the tests and the benchmarks: what `make run` needs. A
# build folder configured before (by `make build` or `make test`) is kept as it is.
configure-run:
	@test -f build/CMakeCache.txt || \
	  cmake --preset default -DNOCTURNIX_TESTS=OFF -DNOCTURNIX_BENCH=OFF

# The build folder with the tests and the benchmarks (a second or so when nothing
# changed).
configure-all:
	cmake --preset default -DNOCTURNIX_TESTS=ON -DNOCTURNIX_BENCH=ON

build: deps-run deps-test deps-bench configure-all
	cmake --build build -j$(JOBS)

# Only what the reader needs: the reader, its picture program and the issue folder.
# Compiler and linker lines show while something is built; "Built target" lines and
# an unchanged configuration say nothing.
RUN_TARGETS := nocturnix issue
run: deps-run configure-run
	@{ cmake --build build -j$(JOBS) --target $(RUN_TARGETS) 2>&1; echo $$? >build/.run-status; } \
	  | grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^-- |make\[[0-9]+\]: (Entering|Leaving)' \
	  || true
	@exit $$(cat build/.run-status)
	@build/bin/nocturnix

# The programs, the issue folder and the man pages under PREFIX (DESTDIR is honoured).
PREFIX ?= /usr/local
INSTALL_TARGETS := nocturnix nocturnix-replay ansiview issue-pack issue
install: deps-run configure-run
	cmake --build build -j$(JOBS) --target $(INSTALL_TARGETS)
	cmake --install build --prefix $(PREFIX) --strip

# The reader as an SSH door on 127.0.0.1:$(DOOR_PORT), for the account `reader`
# (made if missing), its visitor's key in build/door/ (tools/door/README.md).
DOOR_PORT ?= 2222
export DOOR_PORT
door: deps-run deps-door configure-run
	cmake --build build -j$(JOBS) --target nocturnix issue
	tools/door/door.sh start

door-stop:
	tools/door/door.sh stop

test: test-default check-names test-sanitize fuzz test-web

test-default: build
	ctest --preset default -j$(JOBS)

# The naming rules of .clang-tidy over every source of the default build and the web
# host's (through emscripten's headers; tools/naming/fix_names.sh renames what breaks
# them).
check-names: deps-web build
	tools/naming/check_names.sh build

test-sanitize: deps-run deps-test
	cmake --preset sanitize
	cmake --build build-sanitize -j$(JOBS)
	ctest --preset sanitize -j$(JOBS)

# Every fuzz target (clang, libFuzzer, ASan + UBSan) for a short bounded run on a copy
# of its seeds and regression inputs.
FUZZ_SECONDS ?= 20
fuzz: deps-run deps-test
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)
	tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

bench: deps-run deps-bench
	cmake --preset default -DNOCTURNIX_BENCH=ON \
	  $$(test -f build/CMakeCache.txt || echo -DNOCTURNIX_TESTS=OFF)
	cmake --build build -j$(JOBS) --target benchmarks
	for b in build/bench-bin/bench-*; do $$b; done

# The reader in a web page: build/web/ is a static site (index.html, nocturnix.js,
# nocturnix.wasm, nocturnix.data). Debian's emscripten finds Debian's node modules
# (acorn) only through NODE_PATH. The native build makes the fonts, the picture tables
# and the issue's files first.
export NODE_PATH := /usr/share/nodejs
WEB_PORT ?= 8080
web: deps-run deps-web configure-run
	cmake --build build -j$(JOBS) --target issue picture-compile web-font-data nocturnix-replay \
	  web-edition
	cmake --preset web
	cmake --build --preset web -j$(JOBS)

serve-web: web
	python3 hosts/web/serve.py build/web $(WEB_PORT)

# The web build's layer probes, then the page in headless Chromium against the headless
# runner's PNGs, real input events, console errors and idle CPU.
test-web: deps-browser web
	ctest --preset web
	node --test tests/web/browser.test.mjs tests/web/touch.test.mjs tests/web/edition.test.mjs tests/web/speech.test.mjs \
	  tests/web/hosting.test.mjs

# The page's budgets (first visit's download, first frame on slow 4G and on loopback,
# draws against display frames, every screen at rest), as bench/web/README.md's table
# on standard output.
bench-web: deps-browser web
	node bench/web/measure.mjs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-debug build-sanitize build-fuzz build-web
