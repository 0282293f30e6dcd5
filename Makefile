# Thin front end over CMake. `make demo` and `make check` are the README's two commands.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Where the peer programs used by the interoperability tests are unpacked (make peers).
PEERS ?= $(CURDIR)/.peers
export KETLO_PEERS := $(PEERS)

# Debian packages that building and testing need.
DEPS = cmake make g++ clang-format libgtest-dev libgmock-dev libbenchmark-dev tmux groff-base man-db qemu-user-static ca-certificates strace
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all build demo check asan-check bench fuzz peers deps install uninstall clean format format-check

all: build

# The configure step runs only for a new build directory or other flags: CMake configures again
# by itself when a CMakeLists.txt or cmake/*.cmake changes. $(call configure,DIR,FLAGS[,ENV])
configure = @if [ ! -f $(1)/CMakeCache.txt ] || [ "$$(cat $(1)/.configured-with 2>/dev/null)" != '$(2)' ]; then \
	  $(3) cmake -S . -B $(1) $(2) && echo '$(2)' > $(1)/.configured-with; fi

build:
	$(call configure,$(BUILD),$(CMAKE_FLAGS))
	cmake --build $(BUILD) -j$(JOBS)

demo: build
	rm -rf $(BUILD)/demo && cp -r examples/demo $(BUILD)/demo && cp $(BUILD)/ketlo.hlp $(BUILD)/demo/
	$(BUILD)/ketnl compile $(BUILD)/demo/nodelist/NODELIST.359 $(BUILD)/demo/nodelist
	cd $(BUILD)/demo && ../ket386

# After the run, the skipped tests and the reason each gave (a peer program missing, no root).
# The peers are unpacked first when they are missing (a few seconds; without apt access their
# tests skip and say why).
check: build peers
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 600 || status=$$?; \
	  sh tools/skipped-tests.sh $(BUILD); exit $$status

asan-check: peers
	$(call configure,$(ASAN_BUILD),-DKETLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS))
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	@status=0; ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) --timeout 900 || status=$$?; \
	  sh tools/skipped-tests.sh $(ASAN_BUILD); exit $$status

bench:
	$(call configure,$(BENCH_BUILD),-DKETLO_BENCH=ON -DKETLO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS))
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

fuzz:
	$(call configure,$(FUZZ_BUILD),-DKETLO_FUZZ=ON -DKETLO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS),CC=clang CXX=clang++)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@echo "fuzz targets are in $(FUZZ_BUILD)/fuzz (run one with its corpus: see fuzz/README.md)"

# Unpacks the Debian peer programs (crashmail, jamnntpd) into $(PEERS); needs apt access.
peers:
	@for s in tests/peers/setup-*.sh; do [ -e "$$s" ] && bash "$$s" "$(PEERS)"; done; true

deps:
	$(SUDO) apt-get update
	$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $(DEPS)

# DESTDIR (empty by default) stages the files for a package: DESTDIR=/tmp/pkg PREFIX=/usr.
install: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what install put under the same DESTDIR and PREFIX.
uninstall:
	sh tools/uninstall.sh $(BUILD) $(PREFIX) '$(DESTDIR)'

# Every C++ file of the project, for clang-format.
FORMAT_FILES = $(shell git ls-files '*.cc' '*.h' 2>/dev/null)

format:
	clang-format -i $(FORMAT_FILES)

# Fails (and lists the files) when a file differs from what `make format` would write.
format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
