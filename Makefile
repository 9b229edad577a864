# The two entry points: `make play` builds and runs the game, `make test` builds and runs every test.
# Both install what is missing first (scripts/bootstrap), so they work on a fresh Debian machine.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap bench clean tsan regenerate-animation

play: build
	$(BUILD_DIR)/app/ringside $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build: bootstrap
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS)

bootstrap:
	scripts/bootstrap

# The tests whose code meets other threads (SDK answers, posted work), under ThreadSanitizer.
TSAN_TESTS := base_tests engine_tests $(if $(wildcard tests/sdk/*.cpp),sdk_tests) $(if $(wildcard tests/framework/*.cpp),framework_tests)
tsan: bootstrap
	cmake --preset tsan
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	for t in $(TSAN_TESTS); do TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/$$t || exit 1; done

# After an edit to the animation tables: rewrites content/animation/ from them (commit the result).
regenerate-animation: bootstrap
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target regenerate_animation

# Every benchmark executable, one after the other.
bench: build
	for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build
