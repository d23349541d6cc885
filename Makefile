# QUIB: `make run FILE=path` builds the program alone and starts it; `make test` builds and runs
# every test, then again under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded ones
# under ThreadSanitizer, then the fuzzers;
# `make install PREFIX=...` and `make package` install it or make its Debian package; `make tidy`
# runs clang-tidy over the tree. Each first installs the Debian packages it needs that are
# missing: `make run` only those for building and running the program. Every build here makes
# warnings errors (QUIB_WERROR; off in a plain cmake build, for packagers).

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 10
FILE ?=
PREFIX ?= /usr/local

# Building and running the program; qt6-wayland makes the window native on Wayland sessions;
# libdeflate's CRC-32 and Adler-32 and libcrypto's hashes for Edit > Checksum.
RUN_PACKAGES := cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins qt6-wayland fonts-dejavu-core \
	libdeflate-dev libssl-dev
# Making the Debian package: dpkg-shlibdeps and the file(1) that CPack runs it with.
PACKAGE_PACKAGES := dpkg-dev file
# The tests, the sanitizers and the fuzzers; an X server, xdotool, xclip and a D-Bus session bus
# for the session test; the accessibility bus and its Python bindings for the AT-SPI test;
# the validators of the desktop entry, the metadata, the manual page and the package; xxd that
# the subcommands' test compares with, and the shells whose completions the install test runs;
# the fonts the window tests measure and paint in, and only those (tests/fonts.conf.in): serif,
# sans and monospace families of URW, croscore, Noto, Cantarell, DejaVu and Liberation, and a
# bitmap font.
TEST_FONT_PACKAGES := fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-urw-base35 \
	fonts-croscore fonts-noto-core fonts-noto-mono fonts-cantarell fonts-terminus-otb
TEST_PACKAGES := clang libclang-rt-14-dev libgtest-dev libgmock-dev xvfb xdotool xclip dbus-daemon \
	at-spi2-core python3-gi gir1.2-atspi-2.0 python3 xxd bash-completion zsh \
	desktop-file-utils appstream man-db lintian libglib2.0-bin shared-mime-info $(PACKAGE_PACKAGES) \
	$(TEST_FONT_PACKAGES)
# clang-tidy over the tree (`make tidy`), with run-clang-tidy; include-what-you-use for the unused
# includes of the project's headers (tests/unused_includes.sh).
TIDY_PACKAGES := clang-tidy iwyu
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DQUIB_WERROR=ON
FUZZERS := conversions_fuzz language_file_fuzz pattern_finder_fuzz masked_finder_fuzz

.PHONY: all deps deps-run deps-package build build-program run install package test test-plain \
	test-asan test-tsan fuzz fuzz-build bench clean format tidy deps-tidy

all: build

# Installs only what is missing of $(1); runs apt-get update once, and only when something is.
define install-packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get -o DPkg::Lock::Timeout=600 update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install-packages,$(RUN_PACKAGES))

deps-package:
	$(call install-packages,$(RUN_PACKAGES) $(PACKAGE_PACKAGES))

deps:
	$(call install-packages,$(RUN_PACKAGES) $(TEST_PACKAGES))

# Each build states all of its options, so an old cache cannot hide a part of the build. The
# program alone needs no test package, so its configuration leaves the tests and benchmarks out;
# it shares build/ with the full one and rebuilds nothing of the program when they alternate.
CONFIGURE_RUN := cmake -S . -B $(BUILD_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DQUIB_LINK_COMPILE_COMMANDS=ON -DQUIB_SANITIZE=OFF -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=OFF -DQUIB_FUZZ=OFF -DBUILD_TESTING=OFF
CONFIGURE_PLAIN := cmake -S . -B $(BUILD_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DQUIB_LINK_COMPILE_COMMANDS=ON -DQUIB_SANITIZE=OFF -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=ON -DQUIB_FUZZ=OFF -DBUILD_TESTING=ON
CONFIGURE_ASAN := cmake -S . -B $(ASAN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	-DQUIB_LINK_COMPILE_COMMANDS=OFF -DQUIB_SANITIZE=ON -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=OFF -DQUIB_FUZZ=OFF -DBUILD_TESTING=ON
CONFIGURE_FUZZ := cmake -S . -B $(FUZZ_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_COMPILER=clang++ -DQUIB_LINK_COMPILE_COMMANDS=OFF -DQUIB_SANITIZE=OFF -DQUIB_FUZZ=ON -DQUIB_BUILD_APP=OFF \
	-DQUIB_BUILD_BENCH=OFF -DBUILD_TESTING=OFF

build: deps
	@$(CONFIGURE_PLAIN) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-program: deps-run
	$(CONFIGURE_RUN)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quib

# Without a graphical session the program says so itself and exits 1.
run: build-program
	$(BUILD_DIR)/app/quib $(if $(FILE),-- "$(FILE)")

install: build-program
	@if [ -w "$(PREFIX)" ] || { [ ! -e "$(PREFIX)" ] && [ -w "$$(dirname "$(PREFIX)")" ]; }; then \
	  cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"; \
	else \
	  $(SUDO) cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"; \
	fi

# quib_<version>_<arch>.deb in $(BUILD_DIR)/.
package: deps-package build-program
	cd $(BUILD_DIR) && cpack -G DEB

test-plain: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@$(CONFIGURE_ASAN) >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The tests labelled "threads" (the search's helper threads), under ThreadSanitizer.
CONFIGURE_TSAN := cmake -S . -B $(TSAN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DQUIB_SANITIZE=OFF -DQUIB_TSAN=ON -DQUIB_BUILD_APP=OFF -DQUIB_BUILD_BENCH=OFF -DQUIB_FUZZ=OFF \
	-DBUILD_TESTING=ON

test-tsan: deps
	@$(CONFIGURE_TSAN) >/dev/null
	cmake --build $(TSAN_DIR) -j $(JOBS) --target search_engine_test search_backward_test block_reader_test \
	  masked_search_test cli_test map_builder_test byte_sums_test replace_test
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS) -L threads

fuzz-build: deps
	@$(CONFIGURE_FUZZ) >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Runs each fuzzer for FUZZ_SECONDS from its seed corpus; a crash fails the target.
fuzz: fuzz-build
	@for f in $(FUZZERS); do \
	  mkdir -p fuzz/corpus-$$f; \
	  echo "== $$f ($(FUZZ_SECONDS) s)"; \
	  $(FUZZ_DIR)/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    fuzz/corpus-$$f fuzz/seeds/$$f || exit 1; \
	done

test: test-plain test-asan test-tsan
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

# The peers the command line's benchmark runs beside quib: rg, xxd and cmp (diffutils).
BENCH_PACKAGES := ripgrep xxd diffutils

bench: deps
	$(call install-packages,$(BENCH_PACKAGES))
	cmake -S . -B $(BENCH_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release \
	  -DQUIB_LINK_COMPILE_COMMANDS=OFF -DQUIB_SANITIZE=OFF \
	  -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=ON -DQUIB_FUZZ=OFF -DBUILD_TESTING=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)

deps-tidy:
	$(call install-packages,$(RUN_PACKAGES) $(TEST_PACKAGES) $(TIDY_PACKAGES))

# clang-tidy with .clang-tidy over every source file of the full build (the moc and uic
# outputs left out) and of the fuzzers' build; any finding fails. The builds first, so that
# uic's headers exist.
tidy: deps-tidy build fuzz-build
	run-clang-tidy -quiet -p $(BUILD_DIR) -j $(JOBS) '$(CURDIR)/(app|core|bench|tests)/'
	run-clang-tidy -quiet -p $(FUZZ_DIR) -j $(JOBS) '$(CURDIR)/fuzz/'
	JOBS=$(JOBS) sh tests/unused_includes.sh $(BUILD_DIR)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR) $(BENCH_DIR)
