# The two commands a user needs are `make run` and `make test`; the rest serve development.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)

.PHONY: bootstrap build build-fuzz test test-native test-fuzz-smoke lint-ui test-ui test-app test-asan test-tsan run bench fuzz format clean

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

# Front end: unit tests (Vitest, jsdom) and the built bundle in Chromium (Playwright).
# The model's differential tests run the native harness, so the native build comes first.
# The native build also builds the front end.
# Front-end imports point down the feature folders, without circles (ui/.dependency-cruiser.cjs).
lint-ui: bootstrap
	cd ui && npm run --silent lint:imports

test-ui: build lint-ui
	cd ui && LANG=en_US.UTF-8 npx vitest run
	cd ui && LANG=en_US.UTF-8 npx vitest run --config vitest.e2e.config.ts

# The real desktop window under Xvfb, driven through WebKitWebDriver.
test-app: build
	cd ui && LANG=en_US.UTF-8 xvfb-run -a npx vitest run --config vitest.app.config.ts

test: test-native test-ui test-app test-fuzz-smoke

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	cd build-asan && ctest $(CTEST_FLAGS)

# The native suite under ThreadSanitizer (clang-19); any report fails the test that made it.
test-tsan: bootstrap
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan_suppressions.txt" ctest $(CTEST_FLAGS)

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
	@cd ui && npx prettier --write . >/dev/null

clean:
	rm -rf build build-asan build-fuzz build-tsan
