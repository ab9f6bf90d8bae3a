# DE Zavu desktop — entry points. See README.md.
BUILD_DIR ?= build
NATIVE_BUILD := $(BUILD_DIR)/native
JOBS ?= $(shell nproc)
# The Node (or the pinned npm) that scripts/setup.sh installs when the system's is not the one wanted comes first
# for every web step.
export PATH := $(CURDIR)/.tools/node/bin:$(CURDIR)/.tools/npm/bin:$(PATH)
export BUILD_DIR
# A new build folder is configured for Ninja when it is installed (an unchanged tree builds in a blink); a folder
# configured before keeps its generator. Later CMake changes reconfigure through the build itself.
CMAKE_GENERATOR_FLAG := $(if $(shell command -v ninja),-G Ninja)
NATIVE_CONFIGURE = [ -f $(NATIVE_BUILD)/CMakeCache.txt ] || \
	cmake -S native -B $(NATIVE_BUILD) $(CMAKE_GENERATOR_FLAG) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

.PHONY: setup setup-run setup-test setup-bench web native native-app build test test-native test-sanitize test-web \
	test-e2e test-app lint run bench fuzz screenshots clean

# What each purpose installs: running (the build and the app), tests (linters, browsers, wine…), benchmarks.
setup: setup-test
setup-run:
	@bash scripts/setup.sh run
setup-test:
	@bash scripts/setup.sh test
setup-bench:
	@bash scripts/setup.sh bench

# The web UI; skipped when its inputs are the ones of the last build (scripts/web-build.sh).
web: setup-run
	@bash scripts/web-build.sh

native: web
	@$(NATIVE_CONFIGURE)
	cmake --build $(NATIVE_BUILD) -j $(JOBS)

# Only the app, for make run.
native-app: web
	@$(NATIVE_CONFIGURE)
	cmake --build $(NATIVE_BUILD) -j $(JOBS) --target dezavu

build: native

test: setup-test build
	@bash scripts/test-all.sh

test-native: build
	ctest --test-dir $(NATIVE_BUILD) --output-on-failure -j $(JOBS)

# Native tests under ASan + UBSan, and the concurrent suites under TSan, in their own build folders.
test-sanitize: setup-test build
	@bash scripts/test-suites/sanitize.sh

test-web: setup-run
	npx vitest run

test-e2e: setup-test build
	@bash scripts/test-suites/e2e.sh

test-app: setup-test build
	@bash scripts/test-suites/app.sh

lint: setup-test
	@bash scripts/lint.sh

run: setup-run native-app
	@bash scripts/run.sh

# Builds what the benchmarks run; `make bench BENCH=name` then runs bench/name (README: Benchmarks).
bench: setup-bench build
	@if [ -n "$(BENCH)" ]; then bench/$(BENCH); \
	else echo "benchmarks (make bench BENCH=name): $$(find bench -maxdepth 1 -type f -perm -u+x -printf '%f\n' | sort | xargs)"; fi

fuzz: setup-test
	@bash scripts/fuzz.sh

screenshots: setup-test build
	@bash scripts/screenshots.sh

clean:
	rm -rf $(BUILD_DIR) dist-desktop
