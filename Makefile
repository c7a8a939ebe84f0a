# `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local

.PHONY: run test deps build build-asan build-tsan test-normal test-asan test-tsan bench compare install package clean

deps:
	./scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DSARVELLO_WERROR=ON $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run-desktop $(BUILD)

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSARVELLO_WERROR=ON -DSARVELLO_SANITIZE=ON -DSARVELLO_BENCH=OFF $(CMAKE_ARGS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The thread sanitizer needs clang; it checks the layers that run threads of
# their own (the peak pass, the writer's sample-exact headers, playback, the
# probe beside the load, the desktop's jobs).
$(TSAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSARVELLO_WERROR=ON -DSARVELLO_TSAN=ON -DSARVELLO_BENCH=OFF $(CMAKE_ARGS)

build-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_core test_audio test_session test_desk

# The tests that time playback against the wall clock are left to the other
# builds: the sanitizer's slowdown, not the code, would decide them here.
TSAN_UNTIMED = -PlaybackDevice.PositionStartsWhereSetAndFollowsTheRate:PlaybackDevice.MonoSourceAtOtherRateAdvancesAtItsRate:AudioEnginePlayback.PositionAdvancesAtTheFileRate:AudioEnginePlayback.FrequencyAttributeSpeedsPlaybackUp

test-tsan: build-tsan
	cd $(TSAN_BUILD)/tests && export SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" && \
	  ./test_core && ./test_audio --gtest_filter='$(TSAN_UNTIMED)' && ./test_session && ./test_desk

# Every test, in a normal build and in two sanitizer builds.
test: test-normal test-asan test-tsan

bench: build
	./$(BUILD)/bench/sarvello_bench

# Wall time and memory against mpg123, ffmpeg and mp3splt on a generated hour of audio.
compare: build
	bash bench/compare.sh $(BUILD)

# The programs, desktop entry, icons, metainfo, man page and manual under
# $(PREFIX), staged below $(DESTDIR) when it is set.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package in $(BUILD), installed under /usr, its dependencies
# computed from the programs' shared libraries.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
