# The two commands a user needs are `make run` and `make test`; the rest serve development.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)

.PHONY: bootstrap build build-fuzz test test-native test-fuzz-smoke test-asan run bench fuzz format clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

test-native: build
	cd build && ctest $(CTEST_FLAGS)

# Each fuzzer runs a few seconds as a smoke check; `make fuzz` runs them for a minute.
test-fuzz-smoke: build-fuzz
	@scripts/fuzz 5

test: test-native test-fuzz-smoke

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	cd build-asan && ctest $(CTEST_FLAGS)

run: build
	@scripts/run

bench: build
	@scripts/bench

build-fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: build-fuzz
	@scripts/fuzz 60

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz
