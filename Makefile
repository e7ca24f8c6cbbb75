# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR   ?= build
BUILD_TYPE  ?= Release
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local
PLAYER      := $(BUILD_DIR)/app/brantlow-vuzu
SAMPLE      := $(BUILD_DIR)/sample.mp4

.PHONY: all setup configure build test run bench install screenshots asan-kernels clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:3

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

# The field kernels' tests under AddressSanitizer, in a build folder of their own.
asan-kernels: setup
	@cmake -S . -B $(BUILD_DIR)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRANTLOW_ASAN=ON >/dev/null
	@cmake --build $(BUILD_DIR)-asan -j $(JOBS) --target deinterlace_kernels_test
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/deinterlace/leaks.supp \
		$(BUILD_DIR)-asan/tests/deinterlace/deinterlace_kernels_test --gtest_brief=1

clean:
	rm -rf $(BUILD_DIR)
