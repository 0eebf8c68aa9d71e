# The two everyday commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps build run test asan-test package format clean

deps:
	@./scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

# The program keeps VYL.cfg, VYL.dat, VYL.ports and VYL.log in the folder it starts in: a
# folder of its own under build/, so that they stay out of the checkout.
RUN_DIR ?= build/run

run: build
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(CURDIR)/build/src/qt/vyl

test: build
	ctest --preset default -j $(JOBS)

# The Debian package, build/package/vyl_VERSION_amd64.deb.
package: build
	cmake --build --preset default --target package

asan-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-core
