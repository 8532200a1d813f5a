// Writing and reading a large store's save: 200 furniture records with shelves of 20 product
// lines, 100 cardboxes, 50 orders and 20 running services, laid out as the game saves them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/save/SaveDatabase.h"

using namespace engine;

namespace {

// Takes the record by value and hands it back, so a caller can move its record in and assign the
// result to the same variable without copying the fields gathered so far.
SaveRecord Vector3Record(const std::string& name, glm::vec3 v, SaveRecord r) {
    r.Append(name, SaveField(v));
    return r;
}

// Nothing here is random: every value follows from a loop index, so all benchmarks that call this
// work on equal content. It adds 378 entries under five top-level names; the bulk is the 200 shelf
// records, which nest 4,000 product records between them.
SaveDatabase LargeSave() {
    SaveDatabase db;
    db.Add("PlayerData", "Player", "Dollars", 12345.67f);
    db.Add("PlayerData", "Player", "Premium", int32_t{40});
    StringDictionary prices;
    for (int i = 0; i < 120; ++i) {
        // Prices are stored as text with six decimals, as std::to_string writes them: product 3
        // gets "3.750000".
        prices[std::to_string(i)] = std::to_string(1.25f * i);
    }
    db.Add("PlayerData", "Player", "ProductPrices", prices);
    IntList licenses;
    for (int i = 0; i < 40; ++i) {
        licenses.push_back(i);
    }
    db.Add("PlayerData", "Player", "Licenses", licenses);
    for (int i = 0; i < 200; ++i) {
        SaveRecord shelf;
        shelf.Append("FurnitureIndex", SaveField(int32_t{i}));
        shelf.Append("FurnitureTypeId", SaveField(int32_t{i % 12}));
        shelf.Append("FurniturePosition", SaveField(glm::vec3(i * 0.5f, 0.0f, -i * 0.25f)));
        // Quarter turns by index: 0, 90, 180, 270, then 0 again.
        shelf.Append("FurnitureRotation", SaveField(glm::vec3(0.0f, 90.0f * (i % 4), 0.0f)));
        SaveList products;
        for (int line = 0; line < 20; ++line) {
            SaveRecord p;
            // Each shelf starts one product further on and wraps at 90, so shelf 80 holds 80 to 89
            // and then 0 to 9. With 20 lines, no product repeats within a shelf.
            p.Append("productDataId", SaveField(int32_t{(i + line) % 90}));
            p.Append("productCount", SaveField(int32_t{1 + line % 8}));
            p.Append("shelfIndex", SaveField(int32_t{line}));
            // The record is moved into the list because it is rebuilt for every line and not read
            // again.
            products.push_back(SaveField(std::move(p)));
        }
        shelf.Append("Products", SaveField(std::move(products)));
        shelf.Append("pid", SaveField("0"));
        shelf.Append("pcount", SaveField("0"));
        shelf.Append("shInd", SaveField("0"));
        db.Add("Shelves", "Shelves", "Shelf_" + std::to_string(i), std::move(shelf));
    }
    db.Add("Shelves", "Shelves", "ShelvesNumber", int32_t{200});
    db.Add("Cardboxes", "Cardboxes", "CardboxNumber", int32_t{100});
    for (int i = 0; i < 100; ++i) {
        SaveRecord box;
        box.Append("ProductType", SaveField(int32_t{i % 2}));
        box.Append("ProductTypeId", SaveField(int32_t{i}));
        box.Append("ProductsNumber", SaveField(int32_t{12}));
        // The moved-from box is assigned the returned record at once, so it is whole again before
        // the rotation is added to it.
        box = Vector3Record("Position", {i * 0.1f, 1.0f, 2.0f}, std::move(box));
        box = Vector3Record("Rotation", {0.0f, i * 3.6f, 0.0f}, std::move(box));
        db.Add("Cardboxes", "Cardboxes", "Cardbox_" + std::to_string(i), std::move(box));
    }
    db.Add("Orders", "Orders", "CurrentOrders", int32_t{50});
    for (int i = 0; i < 50; ++i) {
        SaveRecord order;
        order.Append("productType", SaveField(int32_t{0}));
        order.Append("productId", SaveField(int32_t{i}));
        order.Append("remainingOrderTime", SaveField(30.5f + i));
        order.Append("amount", SaveField(int32_t{2}));
        db.Add("Orders", "OrdersList", "Order_" + std::to_string(i), std::move(order));
    }
    db.Add("StoreServices", "StoreServices", "ActiveStoreServicesNumber", int32_t{20});
    for (int i = 0; i < 20; ++i) {
        SaveRecord span;
        span.Append("Day", SaveField(int32_t{i}));
        span.Append("DayTime", SaveField(28800.0f + i));
        SaveRecord service;
        service.Append("ServiceID", SaveField("service_" + std::to_string(i)));
        // The span is passed without a move here and below because both Start and End need its
        // contents.
        service.Append("Start", SaveField(span));
        service.Append("End", SaveField(span));
        db.Add("StoreServices", "ActiveStoreServicesList", "ActiveStoreService_" + std::to_string(i),
               std::move(service));
    }
    return db;
}

// The process id keeps two runs at the same time from sharing a file. Within one process the path
// is the same on every call, so each benchmark that uses it removes the file when done.
std::filesystem::path BenchFile() {
    return std::filesystem::temp_directory_path() / ("shopfloor-save-bench-" + std::to_string(::getpid()));
}

void BM_WriteFile(benchmark::State& state) {
    const SaveDatabase db = LargeSave();
    const auto path = BenchFile();
    for (auto _ : state) {
        // From the second iteration on, the path already holds the file of the previous write, so
        // the timing is mostly of replacing a save rather than creating one.
        benchmark::DoNotOptimize(db.SaveToFile(path));
    }
    // The size comes from serializing once more after the loop, so it adds nothing to the timing.
    state.counters["bytes"] = static_cast<double>(db.Serialize().size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

// The same database turned into text with no file written, to compare with the file benchmark
// above.
void BM_Serialize(benchmark::State& state) {
    const SaveDatabase db = LargeSave();
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.Serialize());
    }
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
    const auto path = BenchFile();
    // Writes its own file before the timing, so it works when run alone through a benchmark
    // filter.
    LargeSave().SaveToFile(path);
    for (auto _ : state) {
        // A new database each time, so no load meets entries left by the one before. Its
        // construction and destruction are part of the timing.
        SaveDatabase db;
        benchmark::DoNotOptimize(db.LoadFromFile(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_ExportJson(benchmark::State& state) {
    const SaveDatabase db = LargeSave();
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.ExportJson());
    }
    state.counters["bytes"] = static_cast<double>(db.ExportJson().size());
}
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);

void BM_ImportJson(benchmark::State& state) {
    // Only the text outlives this line; the database it came from is gone before the loop starts.
    const std::string text = LargeSave().ExportJson();
    for (auto _ : state) {
        SaveDatabase db;
        benchmark::DoNotOptimize(db.ImportJson(text));
    }
}
BENCHMARK(BM_ImportJson)->Unit(benchmark::kMillisecond);

// One record of many fields, in the binary form (arg 0) or the JSON form (arg 1): the load must
// stay linear in the fields (goal: 100,000 fields in well under a second).
void BM_LoadWideRecord(benchmark::State& state) {
    // Every field has its own name, the worst case for a loader that would search the earlier
    // fields on each append: 100,000 fields would cost about 5 billion comparisons. Building the
    // record is not timed.
    SaveRecord wide;
    for (int i = 0; i < 100'000; ++i) {
        wide.Append("field_" + std::to_string(i), SaveField(int32_t{i}));
    }
    SaveDatabase db;
    db.Add("T", "E", "wide", wide);
    // Both forms go through the same LoadFromText call below, which is given only the text and a
    // place for an error, not which form it is.
    const std::string text = state.range(0) == 0 ? db.Serialize() : db.ExportJson();
    for (auto _ : state) {
        SaveDatabase loaded;
        std::string error;
        benchmark::DoNotOptimize(loaded.LoadFromText(text, &error));
    }
}
// Registers two runs, reported separately, so the two forms can be compared.
BENCHMARK(BM_LoadWideRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
