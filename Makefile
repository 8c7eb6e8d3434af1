# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
ARGS       ?=
FUZZ_SECONDS ?= 30

.PHONY: run test soak deps build asan-test bench fuzz format clean install deb package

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
KERNEL_TESTS = ^(Table/)?(CpuFeatures|DecencKernels|Base64[A-Za-z]*|QuotedPrintable|Uu|BinHex|RoundTrip|Corpus|Scanner|LibraryCalls|Crc32Test|Yenc[A-Za-z]*Test|FuzzReplay(base64|quotedprintable|uu|scanner|yencyenckernel|decodedecodefile))[./]

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && MIMKELV_KERNEL=scalar ctest --output-on-failure --no-tests=error -j $(JOBS) \
	  -R '$(KERNEL_TESTS)'
	$(MAKE) --no-print-directory asan-test

# The whole of `make test` ten times in a row (RUNS=N for another count); LOAD=1 keeps every
# core busy meanwhile. A test that fails only now and then, or only on a busy machine, shows here.
RUNS ?= 10
LOAD ?= 0
soak:
	RUNS=$(RUNS) LOAD=$(LOAD) scripts/soak

# The Qt-free libraries and their tests once more, under AddressSanitizer and UBSan.
asan-test: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DMIMKELV_WITH_QT=OFF -DMIMKELV_SANITIZE=ON -DMIMKELV_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan-suppressions.txt \
	  ctest --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
