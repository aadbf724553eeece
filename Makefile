# The two ways in: `make run` starts the application, `make test` runs every test.
BUILD_DIR ?= build
DB_FILE   := DB/HARUNIRE.FDB
JOBS      ?= $(shell nproc)

.PHONY: run test build deps bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@test -f $(DB_FILE) || { mkdir -p -m 700 DB && $(BUILD_DIR)/harunire-initdb $(DB_FILE); }
	@$(BUILD_DIR)/harunire

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/install-deps.sh --bench
	@$(BUILD_DIR)/bench/harunire-bench
	@$(BUILD_DIR)/bench/harunire-memory

clean:
	@rm -rf $(BUILD_DIR)
