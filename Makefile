# QUIB: `make run FILE=path` builds and starts the viewer; `make test` builds and runs every
# test, then again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers.
# Both first install whatever Debian packages are missing.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 10
FILE ?=

PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev \
	qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
FUZZERS := conversions_fuzz language_file_fuzz

.PHONY: all deps build run test test-plain test-asan fuzz fuzz-build bench clean format

all: build

# Installs only what is missing; runs apt-get update once, and only when something is missing.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get -o DPkg::Lock::Timeout=600 update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $$missing; \
	fi

# Each build states all of its options, so an old cache cannot hide a part of the build.
CONFIGURE_PLAIN := cmake -S . -B $(BUILD_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DQUIB_SANITIZE=OFF -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=ON -DQUIB_FUZZ=OFF -DBUILD_TESTING=ON
CONFIGURE_ASAN := cmake -S . -B $(ASAN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	-DQUIB_SANITIZE=ON -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=OFF -DQUIB_FUZZ=OFF -DBUILD_TESTING=ON
CONFIGURE_FUZZ := cmake -S . -B $(FUZZ_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_COMPILER=clang++ -DQUIB_SANITIZE=OFF -DQUIB_FUZZ=ON -DQUIB_BUILD_APP=OFF \
	-DQUIB_BUILD_BENCH=OFF -DBUILD_TESTING=OFF

build: deps
	@$(CONFIGURE_PLAIN) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/quib $(if $(FILE),"$(FILE)")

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

test: test-plain test-asan
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(BENCH_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQUIB_SANITIZE=OFF \
	  -DQUIB_BUILD_APP=ON -DQUIB_BUILD_BENCH=ON -DQUIB_FUZZ=OFF -DBUILD_TESTING=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(BENCH_DIR)
