# The two commands for a fresh machine are `make run` and `make test`; both install what they
# need through scripts/bootstrap first.

BUILD      := build
NATIVE_DIR := $(BUILD)/native
WASM_DIR   := $(BUILD)/wasm
FUZZ_DIR   := $(BUILD)/fuzz
WINDOWS_DIR := $(BUILD)/windows
BIN_DIR    := $(CURDIR)/$(BUILD)/bin
FUZZ_SECONDS ?= 120
# Debian's emscripten runs its optimiser on Debian's node modules.
export NODE_PATH := /usr/share/nodejs

.PHONY: all bootstrap build native wasm page host typecheck format-check test bench fuzz run run-browser install format clean \
  windows test-windows

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap native wasm page host

native:
	@cmake -S . -B $(NATIVE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BIN_DIR=$(BIN_DIR) >/dev/null
	@cmake --build $(NATIVE_DIR)

wasm:
	@emcmake cmake -S . -B $(WASM_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WASM_DIR)

# The editor page: TypeScript and React bundled by esbuild beside the core's WebAssembly build.
page: wasm
	@node scripts/build-page.mjs

# The desktop program carries the built page inside itself, so it is linked after the page.
host: native page
	@node scripts/embed-page.mjs $(BUILD)/page $(NATIVE_DIR)/generated/page_assets_data.cpp
	@cmake --build $(NATIVE_DIR) --target tavrin tavrin-test-host tavrin-update-test

# The page's TypeScript against its types; a type error fails `make test` before the long build.
typecheck: bootstrap
	@echo "== TypeScript types (tsc --noEmit) =="
	@node_modules/.bin/tsc --noEmit -p tsconfig.json

# The tree stays as `make format` leaves it: a change that is not formatted fails the tests.
format-check: bootstrap
	@echo "== formatting (clang-format, prettier) =="
	@git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror
	@git ls-files -z '*.ts' '*.tsx' | xargs -0 node_modules/.bin/prettier --check --log-level warn

test: typecheck format-check build windows
	@echo "== native unit tests (ctest) =="
	@ctest --test-dir $(NATIVE_DIR) --output-on-failure -j2
	@echo "== WebAssembly core in Node, and the page in Chromium (node --test) =="
	@node --test tests/
	@$(MAKE) --no-print-directory test-windows

# The Windows unit tests under wine.
test-windows: windows
	@echo "== Windows unit tests under wine (ctest) =="
	@ctest --test-dir $(WINDOWS_DIR)/build --output-on-failure

# The Windows programs, cross-built with mingw-w64 (cmake/windows.cmake); wine runs them here.
windows: bootstrap page
	@scripts/windows-deps
	@node scripts/embed-page.mjs $(BUILD)/page $(WINDOWS_DIR)/build/generated/page_assets_data.cpp
	@cmake -S . -B $(WINDOWS_DIR)/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DTAVRIN_WINDOWS_PREFIX=$(CURDIR)/$(WINDOWS_DIR)/deps/prefix -DTAVRIN_BIN_DIR=$(CURDIR)/$(WINDOWS_DIR)/bin >/dev/null
	@cmake --build $(WINDOWS_DIR)/build -j2

# Native figures first, written as JSON too, so the Node script can set them beside Node's own
# JSON and zlib and the WebAssembly core, measured on the same text in the same run.
bench: build
	@mkdir -p $(BUILD)/bench
	@echo "== native core (Google Benchmark) =="
	@$(BIN_DIR)/tavrin_bench --benchmark_counters_tabular=true \
	  --benchmark_out=$(BUILD)/bench/native.json --benchmark_out_format=json
	@echo "== Node's own JSON and zlib, and the WebAssembly core, on the same documents =="
	@node bench/node_json_bench.mjs --bin $(BIN_DIR) --wasm $(WASM_DIR) \
	  --native $(BUILD)/bench/native.json --out $(BUILD)/bench
	@echo "== the editor page in Chromium: one pointer move of a drag, and a big file's first paint =="
	@node bench/page_bench.mjs --page $(BUILD)/page --out $(BUILD)/bench
	@node bench/page_export_bench.mjs --page $(BUILD)/page --out $(BUILD)/bench
	@node bench/cli_export_bench.mjs --bin $(BIN_DIR) --out $(BUILD)/bench
	@echo "== auto-layout against Graphviz dot, dagre and elkjs, and in the page =="
	@node bench/layout_bench.mjs --bin $(BIN_DIR) --wasm $(WASM_DIR) --page $(BUILD)/page --out $(BUILD)/bench

fuzz: bootstrap
	@CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DTAVRIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR)
	@mkdir -p fuzz-corpus/read_diagram $(FUZZ_DIR)/artifacts
	@echo "== fuzzing readDiagram for $(FUZZ_SECONDS) s; crashing inputs go to $(FUZZ_DIR)/artifacts/ =="
	@$(FUZZ_DIR)/read_diagram_fuzz -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 -timeout=20 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/ \
	  fuzz-corpus/read_diagram tests/fixtures/fuzz-seed $(wildcard tests/fixtures/fuzz-regressions)

# The desktop editor on the user's display.
run: build
	@scripts/run-desktop $(BIN_DIR)/tavrin

# The same page in an ordinary browser: open the address printed.
run-browser: build
	@node scripts/serve-page.mjs

# The desktop program under PREFIX, with its entry in the application list, the .tavrin media type
# and the icons; ~/.local needs no root. `make install PREFIX=/usr/local` installs for everyone.
PREFIX ?= $(HOME)/.local
install: build
	@node scripts/install-desktop.mjs --prefix "$(PREFIX)" --bin "$(BIN_DIR)"

# The tree's two styles (.clang-format, .prettierrc) applied to every tracked C++ and TypeScript
# source, in place.
format: bootstrap
	@git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format -i
	@git ls-files -z '*.ts' '*.tsx' | xargs -0 node_modules/.bin/prettier --write --log-level warn

clean:
	rm -rf $(BUILD)
