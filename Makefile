# Two entry points: `make run` builds and runs the game on its shipped content (in a window where
# there is a display),
# `make test` builds and runs every test. Both install missing Debian packages first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
RUN_ARGS ?=

.PHONY: deps configure build run test asan-build asan-test fuzz bench clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game itself: the tests and benches are left to `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target shopfloor
	$(BUILD)/app/shopfloor $(RUN_ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-build: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHOPFLOOR_SANITIZE=ON -DSHOPFLOOR_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

asan-test: asan-build
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The save readers and the service library's configuration and cache readers under libFuzzer
# (clang), each for FUZZ_SECONDS over seeds written from valid inputs, all at once on their own
# cores; a reader that lets through what it must refuse, or crashes, stops the run.
FUZZ_TARGETS ?= slot_reader json_import game_save nimbet_config nimbet_cache
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOPFLOOR_FUZZ=ON \
		-DSHOPFLOOR_TESTS=OFF -DSHOPFLOOR_BENCH=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	rm -rf $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz/shopfloor_fuzz_seeds $(FUZZ_BUILD)/corpus
	@set -e; pids=; for t in $(FUZZ_TARGETS); do \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
			$(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -seed=1 -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- $(FUZZ_BUILD)/corpus/$$t > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1 & \
		pids="$$pids $$!"; \
	done; \
	failed=; i=0; for t in $(FUZZ_TARGETS); do \
		i=$$((i + 1)); pid=$$(echo $$pids | cut -d' ' -f$$i); \
		if wait $$pid; then echo "== fuzz_$$t: $$(grep -E '^stat::number_of_executed_units' $(FUZZ_BUILD)/fuzz_$$t.log || true)"; \
		else echo "== fuzz_$$t FAILED:"; cat $(FUZZ_BUILD)/fuzz_$$t.log; failed="$$failed $$t"; fi; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz targets failed:$$failed"; exit 1; fi

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
