# The two ways in: `make run` starts the application, `make test` runs every test.
BUILD_DIR ?= build
DB_FILE   := DB/HARUNIRE.FDB
JOBS      ?= $(shell nproc)

.PHONY: run test build deps bench clean check-sanitizers fuzz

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
	@$(BUILD_DIR)/bench/harunire-bench --benchmark_filter=-BM_Office
	@$(BUILD_DIR)/bench/harunire-bench --benchmark_filter=BM_Office --benchmark_repetitions=5 \
		--benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
	@$(BUILD_DIR)/bench/harunire-memory

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer; the Firebird
# client's one-time start-up allocations are listed in tests/sanitizers/lsan.supp.
# use_tls=0: LeakSanitizer's thread scan crashes ("Tracer caught signal 11") on the thread
# local storage of the libraries the engine opens at run time (GCC 12, glibc 2.36).
SAN_DIR ?= build-sanitizers
check-sanitizers: deps
	@cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHARUNIRE_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_DIR) -j $(JOBS)
	@cd $(SAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_odr_violation=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0:use_tls=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# libFuzzer on the date text reader and the CSV writer, FUZZ_SECONDS each (clang).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARUNIRE_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_date_text fuzz_csv_report
	@for h in fuzz_date_text fuzz_csv_report; do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$h; \
	  echo "== $$h ($(FUZZ_SECONDS) s)"; \
	  QT_QPA_PLATFORM=offscreen $(FUZZ_DIR)/fuzz/$$h -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    $(FUZZ_DIR)/corpus/$$h fuzz/seeds/$$h 2>&1 | grep -E "stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY|Done" || exit 1; \
	done

clean:
	@rm -rf $(BUILD_DIR) $(SAN_DIR) $(FUZZ_DIR)
