# The two commands of the README, and the rest of the project's chores.
# `make run` and `make test` install the Debian packages they need first
# (tools/deps.sh, through apt-get), then configure and build; every other goal
# installs nothing: it checks for what it needs and names the command that
# installs what is missing (`make deps`, or tools/deps.sh with its groups).

BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
SANITIZE_FLAGS = -DSOLVE3_SANITIZE=ON
# Exported to every goal, so the build's test discovery runs under the same
# rules as the tests: any report fails, leaks included; only the third-party
# leaks listed in tools/lsan.supp are let through.
export ASAN_OPTIONS ?= detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS ?= halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
else
BUILD_DIR ?= build
SANITIZE_FLAGS =
endif

CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(SANITIZE_FLAGS)

# The native builds take the compiler and linker flags Debian's packages are
# built with, from dpkg-buildflags with every hardening feature the release
# turns on, as debian/rules does: the tests and benchmarks run the program as
# it ships. They are read in the recipe, once dpkg-dev is there. A sanitized
# build leaves out _FORTIFY_SOURCE, whose checked copies of the C functions
# AddressSanitizer's interceptors do not see; a build without optimization
# (noopt) leaves it out by itself, as glibc would only warn that it does
# nothing there.
ifeq ($(SANITIZE),1)
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all,-fortify dpkg-buildflags
else ifeq ($(BUILD_TYPE),Debug)
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_BUILD_OPTIONS=noopt dpkg-buildflags
else
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags
endif
NATIVE_FLAGS = "-DCMAKE_CXX_FLAGS=$$($(DEB_FLAGS) --get CXXFLAGS) $$($(DEB_FLAGS) --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$$($(DEB_FLAGS) --get LDFLAGS)"

CHECK = @sh tools/deps.sh --check
INSTALL = @sh tools/deps.sh

define configure-and-build
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(NATIVE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
endef

.PHONY: all deps run test bench soak build fuzz package reproducible windows windows-in-release test-windows web web-in-release serve-web test-web bench-web web-bench-in-release test-debian13 test-uia test-windows-wine10 test-fresh

all: build

# What `make run` and `make test` install first.
deps:
	$(INSTALL) build app test screen-reader

build:
	$(CHECK) build app
	$(configure-and-build)

run:
	$(INSTALL) build app
	$(configure-and-build)
	$(BUILD_DIR)/app/solve3

test:
	$(INSTALL) build app test screen-reader
	$(configure-and-build)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The Debian packages of debian/ for this machine's release, solve3 and
# solve3-dbgsym, built by dpkg-buildpackage from a copy of the tree in
# $(BUILD_DIR)/deb, in $(BUILD_DIR)/packages (see packaging/build-deb.sh).
package:
	$(CHECK) package
	sh packaging/build-deb.sh $(BUILD_DIR)/deb $(BUILD_DIR)/packages $(JOBS)

# Two `make package` and `make windows` runs from fresh clones of HEAD in two
# temporary folders must give the same bytes: the .deb, the zip, the installer.
# REPRODUCIBLE_GOALS=package checks the .deb alone.
REPRODUCIBLE_GOALS ?= package windows
reproducible:
	$(CHECK) reproducible package
	sh packaging/reproducible.sh $(JOBS) $(REPRODUCIBLE_GOALS)

bench:
	$(CHECK) build app test bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSOLVE3_BUILD_BENCH=ON $(NATIVE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	sh bench/ratios.sh build-bench/bench/solver_bench
	sh bench/startup/startup.sh build-bench
	sh tools/with-xvfb.sh build-bench/bench/longinput/long_input_bench
	QT_QPA_PLATFORM=offscreen build-bench/bench/soak/soak_bench

# 100 000 solves through the solve button in one process; with SANITIZE=1,
# LeakSanitizer checks what is left at the end.
soak:
	$(CHECK) build app bench
	cmake -S . -B $(BUILD_DIR)-soak $(CMAKE_FLAGS) $(NATIVE_FLAGS) -DSOLVE3_BUILD_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR)-soak -j $(JOBS) --target soak_bench
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)-soak/bench/soak/soak_bench

# Each fuzzer runs FUZZ_SECONDS on its own corpus in build-fuzz, seeded from
# solver/fuzz/seeds; a crash or failed check leaves the input in build-fuzz/artifacts.
FUZZ_TARGETS = StrToIntFuzz FloatToStrFuzz SolveByCramerFuzz
FUZZ_SECONDS ?= 60

fuzz:
	$(CHECK) build fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DSOLVE3_BUILD_FUZZ=ON -DSOLVE3_BUILD_APP=OFF -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/artifacts
	@failed=""; \
	for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target; \
	  seeds=; [ -d solver/fuzz/seeds/$$target ] && seeds=solver/fuzz/seeds/$$target; \
	  echo "== $$target, $(FUZZ_SECONDS) s"; \
	  build-fuzz/solver/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/artifacts/$$target- build-fuzz/corpus/$$target $$seeds \
	    || failed="$$failed $$target"; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzzers that found a fault:$$failed" >&2; exit 1; fi

# The Windows program, cross-built with mingw-w64 against a Qt for Windows
# that tools/build-qt-windows.sh builds once per machine from Debian's source;
# the zip and the installer land in $(WINDOWS_BUILD_DIR)/packages.
WINDOWS_BUILD_DIR ?= build-windows

# The Qt prefix is known only once the packages the script reads are there,
# so it is asked for in the recipe, not when make reads this file. CMake keeps
# the Qt it first found: a folder configured against another Qt (a patch or
# an option changed, say) starts afresh.
# Debian's Qt 6.8 imports no plugin targets by itself, as its own packages
# want; the packages deploy the platform and style plugins by target.
windows:
	sh tools/in-qt-release.sh "build app windows" \
	  $(MAKE) --no-print-directory windows-in-release JOBS=$(JOBS) BUILD_TYPE=$(BUILD_TYPE) \
	  BUILD_DIR=$(BUILD_DIR) WINDOWS_BUILD_DIR=$(WINDOWS_BUILD_DIR)

# What `make windows` runs in the declared Qt's release (tools/in-qt-release.sh):
# here on that release, in its chroot elsewhere, where the icon tool's Linux
# build is that release's, in a folder of its own beside this machine's.
ifneq ($(SOLVE3_QT_RELEASE),)
QT_RELEASE_BUILD_DIR = build-$(SOLVE3_QT_RELEASE)
else
QT_RELEASE_BUILD_DIR = $(BUILD_DIR)
endif
windows-in-release:
	cmake -S . -B $(QT_RELEASE_BUILD_DIR) $(CMAKE_FLAGS) $(NATIVE_FLAGS)
	cmake --build $(QT_RELEASE_BUILD_DIR) --target icon_from_xpm
	qt=$$(sh tools/build-qt-windows.sh) && \
	if [ -f $(WINDOWS_BUILD_DIR)/CMakeCache.txt ] && \
	   ! grep -qxF "CMAKE_FIND_ROOT_PATH:UNINITIALIZED=$$qt" $(WINDOWS_BUILD_DIR)/CMakeCache.txt; then \
	  rm -rf $(WINDOWS_BUILD_DIR); fi && \
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_FIND_ROOT_PATH=$$qt -DCMAKE_PREFIX_PATH=$$qt \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	  -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
	  -DSOLVE3_HOST_ICON_FROM_XPM=$(CURDIR)/$(QT_RELEASE_BUILD_DIR)/app/icon_from_xpm \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/tools/wine-run.sh \
	  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	cd $(WINDOWS_BUILD_DIR) && cpack -B packages

# Every test of the Windows build, under Wine in a private prefix and a
# private X server. They run here, whichever release built the program; the
# packaging tests pack again in the release that built it.
test-windows: windows
	$(CHECK) windows wine
	sh tools/with-wine.sh ctest --test-dir $(WINDOWS_BUILD_DIR) --output-on-failure -j $(JOBS)

# The program for the browser: a static site in $(WEB_BUILD_DIR)/site and its
# zip in $(WEB_BUILD_DIR)/packages, built with Debian's emscripten against a
# Qt for WebAssembly that tools/build-qt-wasm.sh builds once per machine from
# Debian's source. emscripten's optimizer needs Debian's acorn; node runs the
# solver's tests, without the fetch that would make emscripten's loader fetch
# the .wasm as a URL.
WEB_BUILD_DIR ?= build-web
web-in-release web-bench-in-release test-web bench-web: export NODE_PATH = /usr/share/nodejs

# CMake reads the toolchain file only when it first configures a folder: a
# folder configured against another Qt (the options changed, say) starts afresh.
# Debian's Qt 6.8 links no plugin into a program by itself, as its own
# packages want; the browser program needs its platform plugin linked in.
web:
	sh tools/in-qt-release.sh "build web" \
	  $(MAKE) --no-print-directory web-in-release JOBS=$(JOBS) BUILD_DIR=$(BUILD_DIR) WEB_BUILD_DIR=$(WEB_BUILD_DIR)

# What `make web` runs in the declared Qt's release, as windows-in-release.
web-in-release:
	npm ci --prefix web/closure --no-audit --no-fund --ignore-scripts
	qt=$$(sh tools/build-qt-wasm.sh) && \
	if [ -f $(WEB_BUILD_DIR)/CMakeCache.txt ] && \
	   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$$qt/lib/cmake/Qt6/qt.toolchain.cmake" $(WEB_BUILD_DIR)/CMakeCache.txt; then \
	  rm -rf $(WEB_BUILD_DIR); fi && \
	EMSDK=$$(dirname $$qt)/emsdk cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	  -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
	  -DSOLVE3_LINUX_PROGRAM=$(CURDIR)/$(BUILD_DIR)/app/solve3
	cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# Serves the site on 127.0.0.1 until interrupted; WEB_PORT=0 takes any free port.
WEB_PORT ?= 8000
serve-web: web
	/usr/bin/python3 web/serve.py $(WEB_BUILD_DIR)/site $(WEB_PORT)

# The solver's tests under node, and the program in Chromium, Firefox and
# WebKit, its start picture against the Linux program's; axe-core, which the
# browser tests run on the page, from the npm registry as web/tests/axe pins it.
test-web: web build
	$(CHECK) web screen-reader browsers
	npm ci --prefix web/tests/axe --no-audit --no-fund --ignore-scripts
	ctest --test-dir $(WEB_BUILD_DIR) --output-on-failure -j $(JOBS)

# The page's transfer size and time to the first frame against a bare Qt for
# wasm window's, in the same page and the same run; the program's WebAssembly
# memory as a 10 MB text is pasted and erased.
bench-web: web
	sh tools/in-qt-release.sh "build web" \
	  $(MAKE) --no-print-directory web-bench-in-release JOBS=$(JOBS) WEB_BUILD_DIR=$(WEB_BUILD_DIR)
	/usr/bin/python3 bench/web/startup.py $(WEB_BUILD_DIR)/bench-site
	/usr/bin/python3 bench/web/memory.py $(WEB_BUILD_DIR)/site

# What `make bench-web` builds in the declared Qt's release.
web-bench-in-release:
	cmake -S . -B $(WEB_BUILD_DIR) -DSOLVE3_BUILD_WEB_BENCH=ON
	cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# `make test` and `make package` of HEAD on Debian 13, in a chroot that
# tools/debian-chroot.sh makes once per machine in the cache outside the
# clone; the package is installed there and started from its menu entry, and
# left in build-trixie/packages. Needs root.
test-debian13:
	$(CHECK) chroot
	sh tools/test-debian.sh trixie $(JOBS)

# The Windows program read through UI Automation from outside its process,
# from the Windows build's zip, under Debian 13's Wine (which has a UI
# Automation client) in test-debian13's chroot. Needs root.
test-uia: windows
	$(CHECK) chroot
	sh tools/test-uia.sh $(WINDOWS_BUILD_DIR)

# The Windows build's tests but its packaging ones under Debian 13's Wine 10,
# in the same chroot. Needs root.
test-windows-wine10: windows
	$(CHECK) chroot
	sh tools/test-windows-wine10.sh $(WINDOWS_BUILD_DIR) -j $(JOBS)

# `make web`, `make windows`, `make test-web` and `make test-windows` as a
# newcomer on Debian RELEASE (bookworm or trixie) runs them: a fresh minbase
# chroot with git and make alone, a clone of HEAD, tools/deps.sh, each Qt
# built afresh inside (some 17 minutes on bookworm with JOBS=6). Needs root;
# not part of CI.
RELEASE ?= bookworm
test-fresh:
	$(CHECK) chroot
	sh tools/test-fresh.sh $(RELEASE) $(JOBS)
