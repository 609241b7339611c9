// The store's statements. Each is prepared, stepped and released within one call; the table name is
// the only caller text inside a statement and goes in as a quoted identifier.
#include "storage/SQLite.h"

#include "engine/io/Folders.h"
#include "engine/log/Log.h"

#include <filesystem>
#include <sqlite3.h>

namespace shell {

SHELL_DEFINE_TYPE(SQLite) {}

std::unique_ptr<SQLite> SQLite::_instance;

SQLite& SQLite::Instance() {
    if (!_instance) {
        // The data folder exists on a device; a fresh desktop profile may not have made it yet.
        std::error_code ignored;
        std::filesystem::create_directories(engine::AppFolders::PersistentDataPath(), ignored);
        auto store = std::make_unique<SQLite>(engine::AppFolders::PersistentDataPath() + "/data.db");
        store->Open();
        _instance = std::move(store);
    }
    return *_instance;
}

SQLite::SQLite(std::string path) : m_path(std::move(path)) {}

SQLite::~SQLite() {
    sqlite3_close_v2(_db);
}

void SQLite::Open() {
    if (_db)
        throw SQLiteError("the database '" + m_path + "' is open already");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw SQLiteError("cannot open the database '" + m_path + "': " + message);
    }
    // A write-ahead journal with normal syncing: a committed write costs no flush to disk, and a
    // committed write survives the process being killed; only a power loss can roll back the last
    // commits (the file stays consistent). The journal's default syncs each commit two to four times,
    // on the main thread. A file system without shared memory keeps the default journal.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    _db = db;
    engine::Log::Info("SQLite>>> open db" + m_path);
}

void SQLite::CreateTable(std::string_view tableName) {
    SqlStatement(_db, "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(tableName) +
                          " (id INTEGER PRIMARY KEY, key TEXT, value TEXT)")
        .Step();
}

void SQLite::DeleteTable(std::string_view tableName) {
    CreateTable(tableName);
    SqlStatement(_db, "DELETE FROM " + QuoteIdentifier(tableName)).Step();
}

bool SQLite::ContainKey(std::string_view tableName, std::string_view key) {
    CreateTable(tableName);
    SqlStatement count(_db, "SELECT count(*) FROM " + QuoteIdentifier(tableName) + " WHERE key = ?1");
    count.Bind(1, key);
    return count.Step() && count.ColumnInt64(0) > 0;
}

void SQLite::Delete(std::string_view tableName, std::string_view key) {
    CreateTable(tableName);
    SqlStatement remove(_db, "DELETE FROM " + QuoteIdentifier(tableName) + " WHERE key = ?1");
    remove.Bind(1, key);
    remove.Step();
}

void SQLite::CloseDB() {
    if (_db && sqlite3_close_v2(_db) != SQLITE_OK)
        throw SQLiteError(std::string("cannot close the database: ") + sqlite3_errmsg(_db));
    _db = nullptr;
}

void SQLite::SetValue(std::string_view tableName, std::string_view key, std::string_view value) {
    std::string table = QuoteIdentifier(tableName);
    if (ContainKey(tableName, key)) {
        SqlStatement update(_db, "UPDATE " + table + " SET value = ?1 WHERE key = ?2");
        update.Bind(1, value);
        update.Bind(2, key);
        update.Step();
    } else {
        SqlStatement insert(_db, "INSERT INTO " + table + " (key, value) VALUES (?1, ?2)");
        insert.Bind(1, key);
        insert.Bind(2, value);
        insert.Step();
    }
}

void SQLite::SetValue(std::string_view tableName, std::string_view key, int32_t value) {
    SetValue(tableName, key, std::string_view(StoreText(value)));
}
void SQLite::SetValue(std::string_view tableName, std::string_view key, bool value) {
    SetValue(tableName, key, std::string_view(StoreText(value)));
}
void SQLite::SetValue(std::string_view tableName, std::string_view key, float value) {
    SetValue(tableName, key, std::string_view(StoreText(value)));
}
void SQLite::SetValue(std::string_view tableName, std::string_view key, double value) {
    SetValue(tableName, key, std::string_view(StoreText(value)));
}
void SQLite::SetValue(std::string_view tableName, std::string_view key, int64_t value) {
    SetValue(tableName, key, std::string_view(StoreText(value)));
}

std::optional<std::string> SQLite::GetValue(std::string_view tableName, std::string_view key,
                                            std::string_view defaultValue) {
    if (!ContainKey(tableName, key))
        return std::string(defaultValue);
    SqlStatement select(_db, "SELECT value FROM " + QuoteIdentifier(tableName) + " WHERE key = ?1");
    select.Bind(1, key);
    if (!select.Step())
        return std::nullopt;
    std::optional<std::string> value = select.ColumnText(0);
    if (!value)
        engine::Log::Error("SQLITE>>" + std::string(tableName) + "   Key:" + std::string(key) +
                           "   是Null数据");
    return value;
}

int32_t SQLite::GetValue(std::string_view tableName, std::string_view key, int32_t defaultValue) {
    return ParseStoreInt32(GetValue(tableName, key, std::string_view(StoreText(defaultValue))));
}
bool SQLite::GetValue(std::string_view tableName, std::string_view key, bool defaultValue) {
    return GetValue(tableName, key, std::string_view(StoreText(defaultValue))) == "1";
}
float SQLite::GetValue(std::string_view tableName, std::string_view key, float defaultValue) {
    return ParseStoreFloat(GetValue(tableName, key, std::string_view(StoreText(defaultValue))));
}
double SQLite::GetValue(std::string_view tableName, std::string_view key, double defaultValue) {
    return ParseStoreDouble(GetValue(tableName, key, std::string_view(StoreText(defaultValue))));
}
int64_t SQLite::GetValue(std::string_view tableName, std::string_view key, int64_t defaultValue) {
    return ParseStoreInt64(GetValue(tableName, key, std::string_view(StoreText(defaultValue))));
}

} // namespace shell
