# DE Zavu desktop — entry points. See README.md.
BUILD_DIR ?= build
NATIVE_BUILD := $(BUILD_DIR)/native
JOBS ?= $(shell nproc)
# The Node that scripts/setup.sh installs when the system's is too old comes first for every web step.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: setup web native build test test-native test-sanitize test-web test-e2e test-app lint run fuzz screenshots clean

setup:
	@bash scripts/setup.sh

web: setup
	npm run build

native: web
	cmake -S native -B $(NATIVE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(NATIVE_BUILD) -j $(JOBS)

build: native

test: build
	@bash scripts/test-all.sh

test-native: build
	ctest --test-dir $(NATIVE_BUILD) --output-on-failure -j $(JOBS)

# Native tests under ASan + UBSan, and the concurrent suites under TSan, in their own build folders.
test-sanitize: build
	@bash scripts/test-suites/sanitize.sh

test-web: setup
	npx vitest run

test-e2e: build
	@bash scripts/test-suites/e2e.sh

test-app: build
	@bash scripts/test-suites/app.sh

lint: setup
	@bash scripts/lint.sh

run: build
	@bash scripts/run.sh

fuzz: setup
	@bash scripts/fuzz.sh

screenshots: build
	@bash scripts/screenshots.sh

clean:
	rm -rf $(BUILD_DIR) dist-desktop
