# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
ARGS       ?=
FUZZ_SECONDS ?= 30

.PHONY: run test soak deps build asan-test tsan bench fuzz format clean install deb package

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIMKELV_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/mimkelv $(ARGS)

# The codec and kernel tests (no windows among them), run a second time with every kernel held to
# scalar: the path of a processor without vector units.
KERNEL_TESTS = ^(Table/)?(CpuFeatures|DecencKernels|Base64[A-Za-z]*|QuotedPrintable|Uu|BinHex|RoundTrip|Corpus|Scanner|LibraryCalls|Crc32Test|Yenc[A-Za-z]*Test|Gf16[A-Za-z]*|RollingCrc|Par2[A-Za-z]*|FuzzReplay(base64|quotedprintable|uu|scanner|yencyenckernel|decodedecodefile))[./]

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && MIMKELV_KERNEL=scalar ctest --output-on-failure --no-tests=error -j $(JOBS) \
	  -R '$(KERNEL_TESTS)'
	$(MAKE) --no-print-directory asan-test
	$(MAKE) --no-print-directory tsan

# The whole of `make test` ten times in a row (RUNS=N for another count); LOAD=1 keeps every
# core busy meanwhile. A test that fails only now and then, or only on a busy machine, shows here.
RUNS ?= 10
LOAD ?= 0
soak:
	RUNS=$(RUNS) LOAD=$(LOAD) scripts/soak

# The sanitizer builds are clang's. A build folder is configured when it is new or when it was
# configured with other options than these (an older make's, say): the options it was made with
# are kept in its .make-config.
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=Debug -DMIMKELV_WITH_QT=ON -DMIMKELV_SANITIZE=ON -DMIMKELV_TSAN=OFF \
  -DMIMKELV_WERROR=ON
TSAN_CONFIG = -DCMAKE_BUILD_TYPE=Debug -DMIMKELV_WITH_QT=ON -DMIMKELV_SANITIZE=OFF -DMIMKELV_TSAN=ON \
  -DMIMKELV_WERROR=ON
configure_clang = @if [ ! -f $(1)/build.ninja ] || [ "$$(cat $(1)/.make-config 2>/dev/null)" != "$(2)" ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(1) -G Ninja $(2) && echo "$(2)" > $(1)/.make-config; fi

# The whole program once more under AddressSanitizer and UBSan: every library, the windows
# (offscreen), mimkelv-cli with its picture module, and all their tests.
asan-test: deps
	$(call configure_clang,$(ASAN_BUILD),$(ASAN_CONFIG))
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan-suppressions.txt QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS)

# The tests of the work that runs on more than one thread (ctest label "threads": the job runner
# and the windows' jobs on it (decode, PICS writer, the book viewer's listing), the mailbox run,
# the part collector, the thumbnail pool and read-ahead, ZIP extraction and packing, the atomic
# writer, mimkelv-cli's thumbnails) under ThreadSanitizer. Only those programs are built.
tsan: deps
	$(call configure_clang,$(TSAN_BUILD),$(TSAN_CONFIG))
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target threaded_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan-suppressions.txt \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS) -L threads

# The programs, desktop entry, MIME types, icons and help into /usr/local (PREFIX=... elsewhere).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (CPack, dependencies from dpkg-shlibdeps), checked in a scratch root.
deb package: build
	rm -f $(BUILD)/mimkelv_*.deb
	cd $(BUILD) && cpack -G DEB
	scripts/check-deb $(BUILD)/mimkelv_*.deb

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bench/peers.sh

fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIMKELV_WITH_QT=OFF -DMIMKELV_FUZZ=ON -DMIMKELV_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run-all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
