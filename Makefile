# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR   ?= build
BUILD_TYPE  ?= Release
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local
PLAYER      := $(BUILD_DIR)/app/brantlow-vuzu
SAMPLE      := $(BUILD_DIR)/sample.mp4

.PHONY: all setup configure build test run bench install screenshots test-asan asan-kernels test-tsan clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

$(SAMPLE): | configure
	@scripts/make-sample $@

run: build $(SAMPLE)
	$(PLAYER) "$(abspath $(SAMPLE))"

bench: build
	@scripts/bench $(BUILD_DIR)/bench

# The player, vuzu-probe, the desktop entry and the icons under PREFIX (DESTDIR is honoured).
install: build
	@cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The user guide's pictures, taken from the real player on a private X server.
screenshots: build
	@scripts/screenshots $(BUILD_DIR)

# Sanitizer builds, each in a build folder of its own; the suppressions say what they
# hide and why.
SANITIZERS := $(CURDIR)/tests/sanitizers
# GLib's slice allocator hands out blocks of its own chunks, which the leak checker sees as
# reachable: G_SLICE=always-malloc makes every GObject, caps and buffer a malloc of its own, so
# that one never released is reported. gc-friendly clears freed memory, so that stale
# pointers keep nothing alive. The slow unwinder names the start-up functions the
# suppressions match.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0 \
	G_SLICE=always-malloc G_DEBUG=gc-friendly \
	LSAN_OPTIONS=suppressions=$(SANITIZERS)/leaks.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV := TSAN_OPTIONS=suppressions=$(SANITIZERS)/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=0:exitcode=66

define configure_sanitized
	@cmake -S . -B $(BUILD_DIR)-$(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRANTLOW_SANITIZE=$(2) >/dev/null
endef

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
# Not the tests that judge real-time pacing (two synchronised views in step, the shuttle's
# frames on time): full stack recording makes every allocation many times slower, so their
# time limits do not hold; everything they run is run by the other tests.
ASAN_REAL_TIME_TESTS := OneBarDrivesBothViewsToTheSameFrame|BackAtNormalSpeedShowsEveryFrameOnTheWay|TwoAthletesPlayInStep
test-asan: setup
	$(call configure_sanitized,asan,address)
	@cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	@cd $(BUILD_DIR)-asan && $(ASAN_ENV) ctest --output-on-failure -j $(JOBS) -E '$(ASAN_REAL_TIME_TESTS)'

# The field kernels' tests alone under AddressSanitizer: quick, for work on the kernels.
asan-kernels: setup
	$(call configure_sanitized,asan,address)
	@cmake --build $(BUILD_DIR)-asan -j $(JOBS) --target deinterlace_kernels_test
	@$(ASAN_ENV) $(BUILD_DIR)-asan/tests/deinterlace/deinterlace_kernels_test --gtest_brief=1

# Under ThreadSanitizer: the programs whose threads meet (the player's worker and the user
# interface, GStreamer's streaming threads, the folder search), first the worker looping
# while the user interface fires commands at it. Not the probe's tests, which start the
# probe, a program without the test programs' account of GLib's locks.
TSAN_TESTS := engine/engine_threads_test engine/engine_test graph/graph_test graph/timeline/timeline_test \
	graph/saved_graph/saved_graph_test deinterlace/deinterlace_element_test video/video_window_test \
	panel/panel_test ui/ui_search_test settings/settings_test platform/platform_files_test \
	platform/platform_registry_test
test-tsan: setup
	$(call configure_sanitized,tsan,thread)
	@cmake --build $(BUILD_DIR)-tsan -j $(JOBS) --target $(notdir $(TSAN_TESTS))
	@cd $(BUILD_DIR)-tsan/tests && for test in $(TSAN_TESTS); do \
		$(TSAN_ENV) QT_QPA_PLATFORM=offscreen ./$$test --gtest_brief=1 --gtest_filter=-VuzuProbe.*:*HostileProbe.*:*ProbeFrameTime.* || exit 1; done

clean:
	rm -rf $(BUILD_DIR)
