# The two entry points: `make play` builds and runs the game, `make test` builds and runs every test.
# Both install what is missing first (scripts/bootstrap), so they work on a fresh Debian machine.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap bench clean web serve-web tsan fuzz fuzz-smoke fuzz-regressions regenerate-animation

# Without a display the game plays itself headless; its hint for a window names this target.
play: build
	@RINGSIDE_PLAY_COMMAND="make play$(if $(ARGS), ARGS='$(ARGS)')" $(BUILD_DIR)/app/ringside $(ARGS)

# The default preset's run also builds the page and plays it in headless Chromium (tests/web/).
test: build $(if $(filter default,$(PRESET)),web)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(if $(filter default,$(PRESET)),node --test tests/web/serve.test.mjs tests/web/picture.test.mjs)
	$(if $(filter default,$(PRESET)),tests/web/run $(WEB_DIR)/page $(WEB_DIR)/test-out)

build: bootstrap
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS)

bootstrap:
	scripts/bootstrap

# The game as a web page (Emscripten, WebAssembly, WebGL 2) in build/web/page/; `make serve-web`
# serves that folder on 127.0.0.1 and prints the address to open.
WEB_DIR := build/web
web: bootstrap
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR) -j $(JOBS)

serve-web: web
	node tools/web/serve.mjs $(WEB_DIR)/page $(or $(PORT),8080)

# The tests whose code meets other threads (SDK answers, posted work), under ThreadSanitizer.
TSAN_TESTS := base_tests engine_tests $(if $(wildcard tests/sdk/*.cpp),sdk_tests) $(if $(wildcard tests/framework/*.cpp),framework_tests)
tsan: bootstrap
	cmake --preset tsan
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	for t in $(TSAN_TESTS); do TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/$$t || exit 1; done

# The loader fuzzers under fuzz/ (clang with libFuzzer, ASan and UBSan), each for FUZZ_SECONDS on a
# copy of its seed corpus (fuzz/corpus/<target>/, never written to); a crash leaves its input as
# build/fuzz/crash-<target>-*. `fuzz-smoke` replays every seed, then fuzzes each target 3 seconds
# from a fixed random seed, so CI does not stumble on a new find at random. `fuzz-regressions`
# replays the saved crashing inputs under fuzz/regressions/<target>/.
FUZZ_SECONDS ?= 60
FUZZ_SEED ?= 0
FUZZERS = $(patsubst fuzz/corpus/%,%,$(wildcard fuzz/corpus/*))
fuzz: bootstrap
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	for t in $(FUZZERS); do \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  rm -rf build/fuzz/work/$$t && mkdir -p build/fuzz/work/$$t && \
	  build/fuzz/fuzz/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -seed=$(FUZZ_SEED) -artifact_prefix=build/fuzz/crash-$$t- \
	    build/fuzz/work/$$t fuzz/corpus/$$t || exit 1; \
	done
fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=3 FUZZ_SEED=1
fuzz-regressions: bootstrap
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	for d in fuzz/regressions/*/; do \
	  t=$$(basename $$d); echo "== $$t"; build/fuzz/fuzz/$${t}_fuzzer $$d* || exit 1; \
	done

# After an edit to the animation tables: rewrites content/animation/ from them (commit the result).
regenerate-animation: bootstrap
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target regenerate_animation

# Every benchmark executable, one after the other, in one table. BENCH_ARGS passes flags on to
# each, e.g. make bench BENCH_ARGS=--benchmark_filter=WholeMatch. Then the page's own table
# (bench/web/): its transferred size, the time to its first match frame and its frame times in
# headless Chromium, beside the desktop build's.
bench: build web
	scripts/bench-table $(BUILD_DIR) $(BENCH_ARGS)
	bench/web/run $(WEB_DIR)/page $(BUILD_DIR)

clean:
	rm -rf build
