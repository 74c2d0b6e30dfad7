// The object store against SQLite doing the same work on stores of 100, 1000 and 5000 objects
// with 4 KB and 40 KB configurations: open, enumerate, find, read, write (acquire, update and
// release with commit, as one durable step the way the front end writes; every write changes
// the object's bytes), create and delete.
// SQLite keeps one row per object and commits each write in its own transaction (WAL). After
// the runs a table gives our time over SQLite's for each operation.
//
// Every operation of ours that changes the store is durable when it returns (one fdatasync of
// the journal per commit, the container files at checkpoints). SQLite runs with
// synchronous=FULL ("SQLiteFull": the WAL synced at every commit, the same promise), NORMAL
// ("SQLite": synced only at checkpoints, so a power cut may lose the last commits) and OFF
// ("SQLiteNoSync": nothing synced).
//
// A second part measures a document of 2000 devices with configurations of 4 to 40 KB (about
// 49 MB) through the data-store front end: the store copy of Save As (CopyStore into a new
// folder) against `cp -r` of the store folder followed by `sync`, opening the store (which also
// removes edit copies) against reading its files, and saving one edited device. A third
// loads device lists of 2000 to 16000 devices.
//
// The stores are built once per size in a temporary folder (VELK_BENCH_DIR to choose one)
// and removed at the end.
//
// On a shared machine the time of a sync swings from one second to the next, so compare with
//   velk_store_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// which runs the repetitions of all benchmarks in a shuffled order; the table then uses the
// medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/DeviceList.h"
#include "platform/Archive.h"
#include "store/DSMgr.h"
#include "store/TsxDataStore.h"

namespace fs = std::filesystem;

namespace {

const char* const kOwner = "Velk";
const char* const kStoreName = "velkdatastore";

fs::path BenchFolder()
{
    static const fs::path folder = [] {
        const char* chosen = std::getenv("VELK_BENCH_DIR");
        std::string pattern = ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "velk-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("velk_store_bench: mkdtemp");
            std::exit(1);
        }
        return fs::path(pattern);
    }();
    return folder;
}

std::string ObjectName(int i)
{
    return "Device_" + std::to_string(i);
}

std::string Configuration(int size, int variant)
{
    std::string text;
    text.reserve(size_t(size));
    while (text.size() < size_t(size))
        text += "[SRC_" + std::to_string(variant) + "] router " + std::to_string(text.size()) + " level 1\n";
    text.resize(size_t(size));
    return text;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "velk_store_bench: %s failed\n", what);
        std::exit(1);
    }
}

class VelkStore {
public:
    VelkStore(const fs::path& root, int objects, int size) : root_(root)
    {
        Open();
        for (int i = 0; i < objects; ++i) {
            DSObjectInfo info;
            info.kind = 2;
            info.typeName = "rlp32";
            info.objectName = ObjectName(i);
            Check(mgr_->DSCreateObj(client_, false, kOwner, info), "DSCreateObj");
            Check(Write(info.id, Configuration(size, i)), "first write");
            ids_.push_back(info.id);
        }
    }

    void Open()
    {
        mgr_ = std::make_unique<DSMgr>();
        Check(mgr_->DSSetRoot(root_.string()), "DSSetRoot");
        client_ = mgr_->DSOpenClient(kOwner);
        Check(client_ >= 0 && mgr_->DSOpenStore(client_, kStoreName), "DSOpenStore");
    }
    void Close() { mgr_.reset(); }

    bool Write(DSObjectId id, const std::string& bytes)
    {
        mgr_->DSBeginGroup(client_);
        const int acquired = mgr_->DSAcquireObj(client_, id, kOwner);
        const bool ok = (acquired == 0 || acquired == 1) && mgr_->DSUpdateObj(client_, 0, kOwner, id, bytes) &&
                        mgr_->DSReleaseObj(client_, id, kOwner, 1);
        return mgr_->DSEndGroup(client_) && ok;
    }

    std::vector<uint8_t> held;  // per object: the version its last bench write gave it

    DSMgr& Mgr() { return *mgr_; }
    int32_t Client() const { return client_; }
    DSObjectId Id(size_t i) const { return ids_[i]; }

private:
    fs::path root_;
    std::unique_ptr<DSMgr> mgr_;
    int32_t client_ = -1;
    std::vector<DSObjectId> ids_;
};

class SqliteStore {
public:
    SqliteStore(const fs::path& file, int objects, int size, const char* synchronous)
        : file_(file), synchronous_(synchronous)
    {
        Open();
        Exec("PRAGMA journal_mode=WAL");
        Exec("CREATE TABLE objects(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
             "type TEXT NOT NULL, kind INTEGER NOT NULL, data BLOB NOT NULL)");
        for (int i = 0; i < objects; ++i) {
            const int64_t id = Create(ObjectName(i));
            Check(id > 0 && Write(id, Configuration(size, i)), "SQLite first write");
        }
    }
    ~SqliteStore() { Close(); }

    void Open()
    {
        Check(sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK,
              "sqlite3_open");
        Exec((std::string("PRAGMA synchronous=") + synchronous_).c_str());
        Exec("PRAGMA journal_mode=WAL");
    }

    void Close()
    {
        for (auto& entry : statements_)
            sqlite3_finalize(entry.second);
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    sqlite3_stmt* Statement(const char* sql)
    {
        sqlite3_stmt*& statement = statements_[sql];
        if (!statement)
            Check(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK, sql);
        sqlite3_reset(statement);
        return statement;
    }

    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

    int64_t Create(const std::string& name)
    {
        Exec("BEGIN");
        sqlite3_stmt* insert = Statement("INSERT INTO objects(name, type, kind, data) VALUES(?1, 'rlp32', 2, x'')");
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(insert) == SQLITE_DONE;
        Exec("COMMIT");
        return ok ? sqlite3_last_insert_rowid(db_) : -1;
    }

    bool Write(int64_t id, const std::string& bytes)
    {
        Exec("BEGIN");
        sqlite3_stmt* update = Statement("UPDATE objects SET data = ?1 WHERE id = ?2");
        sqlite3_bind_blob(update, 1, bytes.data(), int(bytes.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, id);
        const bool ok = sqlite3_step(update) == SQLITE_DONE;
        Exec("COMMIT");
        return ok;
    }

    std::vector<uint8_t> held;  // per object: the version its last bench write gave it

    bool Delete(int64_t id)
    {
        Exec("BEGIN");
        sqlite3_stmt* remove = Statement("DELETE FROM objects WHERE id = ?1");
        sqlite3_bind_int64(remove, 1, id);
        const bool ok = sqlite3_step(remove) == SQLITE_DONE;
        Exec("COMMIT");
        return ok;
    }

private:
    fs::path file_;
    std::string synchronous_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

struct Stores {
    std::unique_ptr<VelkStore> velk;
    std::unique_ptr<SqliteStore> sqlite;
    std::unique_ptr<SqliteStore> sqliteNoSync;  // made when first needed
    std::unique_ptr<SqliteStore> sqliteFull;    // made when first needed
};

fs::path ShapeFolder(int objects, int size)
{
    const fs::path folder = BenchFolder() / (std::to_string(objects) + "x" + std::to_string(size));
    fs::create_directories(folder);
    return folder;
}

// Built once per shape and kept for every benchmark of that shape.
Stores& StoresFor(int objects, int size)
{
    static std::map<std::pair<int, int>, Stores> stores;
    Stores& entry = stores[{objects, size}];
    if (!entry.velk) {
        const fs::path folder = ShapeFolder(objects, size);
        entry.velk = std::make_unique<VelkStore>(folder / "velk", objects, size);
        entry.sqlite = std::make_unique<SqliteStore>(folder / "sqlite.db", objects, size, "NORMAL");
    }
    return entry;
}

SqliteStore& NoSyncStoreFor(int objects, int size)
{
    Stores& entry = StoresFor(objects, size);
    if (!entry.sqliteNoSync)
        entry.sqliteNoSync = std::make_unique<SqliteStore>(ShapeFolder(objects, size) / "nosync.db", objects, size, "OFF");
    return *entry.sqliteNoSync;
}

SqliteStore& FullStoreFor(int objects, int size)
{
    Stores& entry = StoresFor(objects, size);
    if (!entry.sqliteFull)
        entry.sqliteFull = std::make_unique<SqliteStore>(ShapeFolder(objects, size) / "full.db", objects, size, "FULL");
    return *entry.sqliteFull;
}

int Objects(const benchmark::State& state) { return int(state.range(0)); }
int Size(const benchmark::State& state) { return int(state.range(1)); }

// ---- the object store ----

void Velk_open(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    store.Close();
    for (auto _ : state) {
        store.Open();
        store.Close();
    }
    store.Open();
}

void Velk_enumerate(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    std::vector<DSObjectInfo> objects;
    for (auto _ : state)
        Check(store.Mgr().DSEnumObjs(store.Client(), std::nullopt, objects), "DSEnumObjs");
    Check(objects.size() >= size_t(Objects(state)), "enumeration count");
}

void Velk_find(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    std::mt19937 random(1);
    DSObjectInfo info;
    for (auto _ : state)
        Check(store.Mgr().DSFindObj(store.Client(), ObjectName(int(random() % unsigned(Objects(state)))), info),
              "DSFindObj");
}

void Velk_read(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    std::mt19937 random(2);
    std::string data;
    for (auto _ : state) {
        Check(store.Mgr().DSReadObj(store.Client(), store.Id(random() % unsigned(Objects(state))), data), "DSReadObj");
        benchmark::DoNotOptimize(data.data());
    }
    Check(data.size() == size_t(Size(state)), "read size");
}

// Every write changes the object: each object takes the two versions in turn (its first data
// is neither), so no write finds its bytes already stored.
class Versions {
public:
    explicit Versions(int size) : data_{Configuration(size, -1), Configuration(size, -2)} {}
    const std::string& Next(std::vector<uint8_t>& held, size_t object) const
    {
        if (held.size() <= object)
            held.resize(object + 1, 1);
        held[object] ^= 1;
        return data_[held[object]];
    }

private:
    std::string data_[2];
};

void Velk_write(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    std::mt19937 random(3);
    const Versions versions(Size(state));
    for (auto _ : state) {
        const size_t object = random() % unsigned(Objects(state));
        Check(store.Write(store.Id(object), versions.Next(store.held, object)), "write");
    }
}

void Velk_create(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    int serial = 0;
    for (auto _ : state) {
        DSObjectInfo info;
        info.kind = 2;
        info.typeName = "rlp32";
        info.objectName = "New_" + std::to_string(serial++);
        Check(store.Mgr().DSCreateObj(store.Client(), false, kOwner, info), "DSCreateObj");
        state.PauseTiming();
        Check(store.Mgr().DSDeleteObj(store.Client(), false, kOwner, info.id), "DSDeleteObj");
        state.ResumeTiming();
    }
}

void Velk_delete(benchmark::State& state)
{
    VelkStore& store = *StoresFor(Objects(state), Size(state)).velk;
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DSObjectInfo info;
        info.kind = 2;
        info.typeName = "rlp32";
        info.objectName = "Old_" + std::to_string(serial++);
        Check(store.Mgr().DSCreateObj(store.Client(), false, kOwner, info), "DSCreateObj");
        state.ResumeTiming();
        Check(store.Mgr().DSDeleteObj(store.Client(), false, kOwner, info.id), "DSDeleteObj");
    }
}

// ---- SQLite doing the same ----

void SQLite_open(benchmark::State& state)
{
    SqliteStore& store = *StoresFor(Objects(state), Size(state)).sqlite;
    store.Close();
    for (auto _ : state) {
        store.Open();
        store.Statement("SELECT id FROM objects WHERE name = ?1");  // reads the schema
        store.Close();
    }
    store.Open();
}

void SQLite_enumerate(benchmark::State& state)
{
    SqliteStore& store = *StoresFor(Objects(state), Size(state)).sqlite;
    for (auto _ : state) {
        sqlite3_stmt* list = store.Statement("SELECT id, kind, type, name FROM objects ORDER BY id");
        std::vector<DSObjectInfo> objects;
        while (sqlite3_step(list) == SQLITE_ROW) {
            DSObjectInfo info;
            info.id.headerIndex = int32_t(sqlite3_column_int64(list, 0));
            info.kind = uint8_t(sqlite3_column_int(list, 1));
            info.typeName = reinterpret_cast<const char*>(sqlite3_column_text(list, 2));
            info.objectName = reinterpret_cast<const char*>(sqlite3_column_text(list, 3));
            objects.push_back(std::move(info));
        }
        benchmark::DoNotOptimize(objects.data());
    }
}

void SQLite_find(benchmark::State& state)
{
    SqliteStore& store = *StoresFor(Objects(state), Size(state)).sqlite;
    std::mt19937 random(1);
    for (auto _ : state) {
        sqlite3_stmt* find = store.Statement("SELECT id, kind, type, name FROM objects WHERE name = ?1");
        const std::string name = ObjectName(int(random() % unsigned(Objects(state))));
        sqlite3_bind_text(find, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(find) == SQLITE_ROW, "SQLite find");
        DSObjectInfo info;
        info.id.headerIndex = int32_t(sqlite3_column_int64(find, 0));
        info.kind = uint8_t(sqlite3_column_int(find, 1));
        info.typeName = reinterpret_cast<const char*>(sqlite3_column_text(find, 2));
        info.objectName = reinterpret_cast<const char*>(sqlite3_column_text(find, 3));
        benchmark::DoNotOptimize(info.objectName.data());
    }
}

void SQLite_read(benchmark::State& state)
{
    SqliteStore& store = *StoresFor(Objects(state), Size(state)).sqlite;
    std::mt19937 random(2);
    std::string data;
    for (auto _ : state) {
        sqlite3_stmt* read = store.Statement("SELECT data FROM objects WHERE id = ?1");
        sqlite3_bind_int64(read, 1, int64_t(random() % unsigned(Objects(state))) + 1);
        Check(sqlite3_step(read) == SQLITE_ROW, "SQLite read");
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, 0));
        data.assign(bytes, size_t(sqlite3_column_bytes(read, 0)));
        benchmark::DoNotOptimize(data.data());
    }
    Check(data.size() == size_t(Size(state)), "SQLite read size");
}

void SqliteWrite(benchmark::State& state, SqliteStore& store)
{
    std::mt19937 random(3);
    const Versions versions(Size(state));
    for (auto _ : state) {
        const size_t object = random() % unsigned(Objects(state));
        Check(store.Write(int64_t(object) + 1, versions.Next(store.held, object)), "SQLite write");
    }
}

void SqliteCreate(benchmark::State& state, SqliteStore& store)
{
    int serial = 0;
    for (auto _ : state) {
        const int64_t id = store.Create("New_" + std::to_string(serial++));
        Check(id > 0, "SQLite create");
        state.PauseTiming();
        Check(store.Delete(id), "SQLite delete");
        state.ResumeTiming();
    }
}

void SqliteDelete(benchmark::State& state, SqliteStore& store)
{
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t id = store.Create("Old_" + std::to_string(serial++));
        Check(id > 0, "SQLite create");
        state.ResumeTiming();
        Check(store.Delete(id), "SQLite delete");
    }
}

void SQLite_write(benchmark::State& state) { SqliteWrite(state, *StoresFor(Objects(state), Size(state)).sqlite); }
void SQLite_create(benchmark::State& state) { SqliteCreate(state, *StoresFor(Objects(state), Size(state)).sqlite); }
void SQLite_delete(benchmark::State& state) { SqliteDelete(state, *StoresFor(Objects(state), Size(state)).sqlite); }
void SQLiteNoSync_write(benchmark::State& state) { SqliteWrite(state, NoSyncStoreFor(Objects(state), Size(state))); }
void SQLiteNoSync_create(benchmark::State& state) { SqliteCreate(state, NoSyncStoreFor(Objects(state), Size(state))); }
void SQLiteNoSync_delete(benchmark::State& state) { SqliteDelete(state, NoSyncStoreFor(Objects(state), Size(state))); }
void SQLiteFull_write(benchmark::State& state) { SqliteWrite(state, FullStoreFor(Objects(state), Size(state))); }
void SQLiteFull_create(benchmark::State& state) { SqliteCreate(state, FullStoreFor(Objects(state), Size(state))); }
void SQLiteFull_delete(benchmark::State& state) { SqliteDelete(state, FullStoreFor(Objects(state), Size(state))); }

void Shapes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"objects", "bytes"});
    for (int size : {4096, 40960}) {
        for (int objects : {100, 1000, 5000})
            b->Args({objects, size});
    }
    b->Unit(benchmark::kMicrosecond);
}

#define VELK_PAIR(op) \
    BENCHMARK(Velk_##op)->Apply(Shapes); \
    BENCHMARK(SQLite_##op)->Apply(Shapes);
#define VELK_TRIPLE(op)                          \
    VELK_PAIR(op)                                \
    BENCHMARK(SQLiteNoSync_##op)->Apply(Shapes); \
    BENCHMARK(SQLiteFull_##op)->Apply(Shapes);
VELK_PAIR(open)
VELK_PAIR(enumerate)
VELK_PAIR(find)
VELK_PAIR(read)
VELK_TRIPLE(write)
VELK_TRIPLE(create)
VELK_TRIPLE(delete)

// ---- a document of 2000 devices through the front end ----

constexpr int kDocumentDevices = 2000;

std::string DocumentDeviceName(int i)
{
    return "DEV" + std::to_string(i);
}

// 4 to 40 KB, spread evenly.
int DocumentSize(int i)
{
    return 4096 + (i * 37 % kDocumentDevices) * (40960 - 4096) / (kDocumentDevices - 1);
}

// The document's store under BenchFolder()/document, built once and closed again.
const fs::path& DocumentRoot()
{
    static const fs::path root = [] {
        const fs::path folder = BenchFolder() / "document";
        fs::create_directories(folder);
        CTsxDataStore store;
        store.OpenStore(folder.string(), CTsxDataStore::kStoreName);
        Check(store.IsStoreOpen(), "document store");
        for (int i = 0; i < kDocumentDevices; ++i) {
            Check(store.CreateDevice(DocumentDeviceName(i), "RLP-32") == 1, "CreateDevice");
            Check(store.WriteDeviceData(DocumentDeviceName(i), Configuration(DocumentSize(i), i)) == 1, "document write");
        }
        store.CloseStore();
        store.CloseClient();
        return folder;
    }();
    return root;
}

// A front end with the document's device list and, when asked, its store open.
std::unique_ptr<CTsxDataStore> DocumentFrontEnd(bool open)
{
    DocumentRoot();  // built here, outside every timed loop
    auto store = std::make_unique<CTsxDataStore>();
    if (open)
        store->OpenStore(DocumentRoot().string(), CTsxDataStore::kStoreName);
    for (int i = 0; i < kDocumentDevices; ++i) {
        CQrtData header;
        header.SetName(DocumentDeviceName(i));
        header.SetModel("RLP-32");
        store->RegisterDevice(header);
    }
    return store;
}

uint64_t FolderBytes(const fs::path& folder)
{
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    return bytes;
}

// Save As at the store level: every listed device's object copied into a new store.
void Document_copyStore(benchmark::State& state)
{
    const std::unique_ptr<CTsxDataStore> store = DocumentFrontEnd(false);
    int serial = 0;
    for (auto _ : state) {
        const fs::path target = BenchFolder() / ("copy" + std::to_string(serial++));
        Check(store->CopyStore(DocumentRoot().string(), target.string(), 0) == 1, "CopyStore");
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(FolderBytes(DocumentRoot())) / 1e6;
}

void Document_cpAndSync(benchmark::State& state)
{
    DocumentRoot();
    const std::string source = (DocumentRoot() / CTsxDataStore::kStoreName).string();
    const std::string target = (BenchFolder() / "cp").string();
    for (auto _ : state) {
        Check(std::system(("cp -r '" + source + "' '" + target + "' && sync").c_str()) == 0, "cp -r");
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
    }
}

// Opening the document's store: the files' entries read, edit copies looked for and removed.
void Document_open(benchmark::State& state)
{
    const std::unique_ptr<CTsxDataStore> store = DocumentFrontEnd(false);
    for (auto _ : state) {
        store->OpenStore(DocumentRoot().string(), CTsxDataStore::kStoreName);
        Check(store->IsStoreOpen(), "OpenStore");
        state.PauseTiming();
        store->CloseStore();
        store->CloseClient();
        state.ResumeTiming();
    }
}

// Reading the store's three files whole, as a plain measure of what they hold.
void Document_readFiles(benchmark::State& state)
{
    const fs::path folder = DocumentRoot() / CTsxDataStore::kStoreName;
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        for (const char* extension : {".dir", ".ndx", ".dat"}) {
            std::ifstream in(folder / (std::string(CTsxDataStore::kStoreName) + extension), std::ios::binary);
            while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
                benchmark::DoNotOptimize(buffer.data());
        }
    }
}

// The store's part of saving a document with one device edited: its configuration written.
void Document_saveOneDevice(benchmark::State& state)
{
    const std::unique_ptr<CTsxDataStore> store = DocumentFrontEnd(true);
    std::mt19937 random(5);
    int turn = 0;
    for (auto _ : state) {
        const int i = int(random() % kDocumentDevices);
        Check(store->WriteDeviceData(DocumentDeviceName(i), Configuration(DocumentSize(i), ++turn)) == 1, "save");
    }
}

BENCHMARK(Document_copyStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Document_cpAndSync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Document_open)->Unit(benchmark::kMillisecond);
BENCHMARK(Document_readFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(Document_saveOneDevice)->Unit(benchmark::kMillisecond);

// ---- device lists ----

// The device list's section of a document of that many devices, written by the list itself.
const std::string& DeviceListSection(int devices)
{
    static std::map<int, std::string> sections;
    std::string& section = sections[devices];
    if (section.empty()) {
        velk::ArchiveWriter writer;
        writer.WriteLong(devices);
        for (int i = 0; i < devices; ++i) {
            writer.WriteLong(1);
            writer.WriteLong(2);
            writer.WriteLong(0);
            writer.WriteString("10.0.0." + std::to_string(i % 250));
            writer.WriteString("RLP-32");
            writer.WriteString("D" + std::to_string(i));
            writer.WriteLong(5580);
            writer.WriteLong(-1);
            writer.WriteLong(255);
        }
        section = writer.Bytes();
    }
    return section;
}

void DeviceList_load(benchmark::State& state)
{
    const std::string& section = DeviceListSection(int(state.range(0)));
    for (auto _ : state) {
        CDeviceList list;
        velk::ArchiveReader reader(section);
        Check(list.Load(reader) && list.GetCount() == int(state.range(0)), "CDeviceList::Load");
    }
}

BENCHMARK(DeviceList_load)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Keeps the time of every run so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a log (a CI run's) gets plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                times_.try_emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                times_[run.run_name.str()] = run.GetAdjustedRealTime();  // over any single run
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nour time / SQLite time (real time per operation; SQLite with synchronous=NORMAL, OFF "
                    "and FULL)\n");
        std::printf("%-10s %8s %8s %10s %10s %8s %12s %8s %10s %8s\n", "operation", "objects", "bytes", "ours us",
                    "NORMAL us", "ratio", "OFF us", "ratio", "FULL us", "ratio");
        for (const auto& [name, ours] : times_) {
            if (name.rfind("Velk_", 0) != 0)
                continue;
            const std::string shape = name.substr(5);
            const auto other = times_.find("SQLite_" + shape);
            if (other == times_.end() || other->second <= 0)
                continue;
            const std::string op = shape.substr(0, shape.find('/'));
            int objects = 0;
            int bytes = 0;
            std::sscanf(shape.c_str() + shape.find('/'), "/objects:%d/bytes:%d", &objects, &bytes);
            std::printf("%-10s %8d %8d %10.1f %10.1f %8.2f", op.c_str(), objects, bytes, ours, other->second,
                        ours / other->second);
            const auto noSync = times_.find("SQLiteNoSync_" + shape);
            if (noSync != times_.end() && noSync->second > 0)
                std::printf(" %12.1f %8.2f", noSync->second, ours / noSync->second);
            const auto full = times_.find("SQLiteFull_" + shape);
            if (full != times_.end() && full->second > 0)
                std::printf(" %10.1f %8.2f", full->second, ours / full->second);
            std::printf("\n");
        }
        PrintDocumentRatio("Save As store copy", "Document_copyStore/iterations:3", "Document_cpAndSync/iterations:3",
                           "cp -r + sync");
        PrintDocumentRatio("open", "Document_open", "Document_readFiles", "reading the files");
    }

    double Time(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found != times_.end() ? found->second : 0;
    }

    void PrintDocumentRatio(const char* what, const std::string& ours, const std::string& floor,
                            const char* floorName) const
    {
        const double time = Time(ours);
        const double base = Time(floor);
        if (time > 0 && base > 0)
            std::printf("2000-device document, %s: %.1f ms against %.1f ms for %s, ratio %.2f\n", what, time, base,
                        floorName, time / base);
    }

private:
    std::map<std::string, double> times_;  // per benchmark: its median when repeated, else its run
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
