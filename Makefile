# Snapdeck: top-level commands. See README.md.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=

# Every Debian package the build and the tests need, in one place.
PACKAGES := \
	build-essential cmake ninja-build pkg-config \
	libgtest-dev libgmock-dev libbenchmark-dev \
	libjpeg62-turbo-dev libwxgtk3.2-dev libglib2.0-dev \
	xvfb xauth libxtst-dev fonts-dejavu-core fonts-liberation2 dbus-daemon \
	libjpeg-turbo-progs libtiff-tools libimage-exiftool-perl exiv2 imagemagick

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build install run test test-asan test-tsan bench clean

all: build

# Installs the packages of the list that are missing (apt-get update runs only then).
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The build tree's layout under $(DESTDIR)$(PREFIX): bin/, lib/ and a machine
# hive in etc/snapdeck/ that names the installed plug-ins.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Builds and starts the program; it needs a display (X11 or Wayland).
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to show snapdeck on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2; exit 1; \
	fi
	$(BUILD)/bin/snapdeck $(ARGS)

# Tests without a display first, then the window tests under a virtual X server
# with a home folder of their own.
test: build
	cd $(BUILD) && ctest -LE gui -j $(JOBS) --output-on-failure
	tmp_home=$$(mktemp -d) && cd $(BUILD) && \
	  HOME=$$tmp_home XDG_CONFIG_HOME=$$tmp_home/.config xvfb-run -a -s "-screen 0 1280x1024x24" \
	  ctest -L gui -j $(JOBS) --output-on-failure; \
	  status=$$?; rm -rf $$tmp_home; exit $$status

# The core, camera and fuzz-replay tests again, built with AddressSanitizer and UBSan.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DSNAPDECK_SANITIZE=ON -DSNAPDECK_GUI=OFF -DSNAPDECK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest -L 'core|camera|fuzz' -j $(JOBS) --output-on-failure

# The tests that run threads of their own (label threads), built with
# ThreadSanitizer; a reported race fails the test.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DSNAPDECK_TSAN=ON -DSNAPDECK_GUI=OFF -DSNAPDECK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest -L threads -j $(JOBS) --output-on-failure

# Benchmarks beside the public tools; installs the comparison tools first.
BENCH_PACKAGES := libvips-tools hyperfine jq imagemagick libjpeg-turbo-progs libtiff-tools eog gthumb
bench: deps
	$(call install-missing,$(BENCH_PACKAGES))
	bench/compare.sh build-bench
	bench/compare_images.sh build-bench
	bench/compare_filters.sh build-bench
	bench/compare_jpeg.sh build-bench
	bench/compare_tiff.sh build-bench
	bench/compare_diskserver.sh build-bench
	bench/compare_masks.sh build-bench
	bench/compare_startup.sh $(BUILD)
	bench/compare_open.sh $(BUILD)
	bench/compare_sheet.sh $(BUILD)
	bench/compare_commands.sh build-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
