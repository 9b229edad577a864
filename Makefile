# The two entry points: `make play` builds and runs the game, `make test` builds and runs every test.
# Both install what is missing first (scripts/bootstrap), so they work on a fresh Debian machine.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap bench clean

play: build
	$(BUILD_DIR)/app/ringside $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build: bootstrap
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS)

bootstrap:
	scripts/bootstrap

bench: build
	$(BUILD_DIR)/bench/engine_bench

clean:
	rm -rf build
