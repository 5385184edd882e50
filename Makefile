# Two commands for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, prepares a portable working directory and starts the diary
#   make test  installs what is missing, builds and runs every test (CTest's summary at the end)
BUILD_DIR ?= build
STAGE_DIR ?= $(BUILD_DIR)/bin
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PACKAGE_DIR ?= build-package

.PHONY: all deps configure build run test test-asan bench package clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The diary runs from build/bin in the portable layout: its working directory is build/bin/users/,
# created here so that the first start is a real one.
run: build
	mkdir -p $(STAGE_DIR)/users
	test -f $(STAGE_DIR)/users/lorvenda_zq.ini || printf '[general]\r\n' > $(STAGE_DIR)/users/lorvenda_zq.ini
	./scripts/run-diary.sh $(STAGE_DIR)/lorvenda_zq

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan:
	$(MAKE) test BUILD_DIR=build-asan CMAKE_FLAGS="-DLRVZQ_SANITIZE=ON -DLRVZQ_BUILD_BENCH=OFF"

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLRVZQ_BUILD_TESTS=OFF
	cmake --build build-release -j $(JOBS)
	for b in build-release/bin/lrvzq_*bench*; do $$b; done

# The Debian package lorvenda-zq_VERSION_ARCH.deb in $(PACKAGE_DIR): a Release build of the programs
# only, stripped, linked with a read-only relocation table (relro, bindnow), laid out by
# cmake/Install.cmake.
package: deps
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLRVZQ_BUILD_TESTS=OFF -DLRVZQ_BUILD_BENCH=OFF \
	  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	rm -f $(PACKAGE_DIR)/lorvenda-zq_*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) build-asan build-release $(PACKAGE_DIR)
