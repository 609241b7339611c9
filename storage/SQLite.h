// SQLite (scripts: SQLiteExtension.SQLite): the app's key-value store, one database file with a table
// of (id, key, value) text rows per caller-chosen name; names are quoted identifiers, keys and values
// bound parameters. Throws SQLiteError and StoreFormatError. Owns the connection; main thread.
// Depends on SQLite, engine/io (the persistent data folder) and engine/log.
#pragma once

#include "engine/core/Object.h"
#include "storage/SqlStatement.h"
#include "storage/StoreText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace shell {

class SQLite : public engine::Object {
    SHELL_OBJECT(SQLite, engine::Object)
public:
    // The store of persistent data folder + "/data.db", opened on first use (which throws
    // SQLiteError when the file cannot be opened).
    static SQLite& Instance();

    // A store that is not open yet; Open() opens the file at path.
    explicit SQLite(std::string path);
    ~SQLite() override;

    // Opens (creating) the file and logs "SQLite>>> open db" + path; throws when already open. The
    // file keeps a write-ahead journal beside it ("-wal", "-shm"): commits survive a killed process
    // without a flush to disk each.
    void Open();
    void CreateTable(std::string_view tableName);
    // Empties the table (creating it if needed); the table itself stays.
    void DeleteTable(std::string_view tableName);
    bool ContainKey(std::string_view tableName, std::string_view key);
    // Deletes every row with the key.
    void Delete(std::string_view tableName, std::string_view key);
    // Closes the connection for good: later operations throw SQLiteError.
    void CloseDB();

    // Updates every row with the key, or inserts one row when there is none.
    void SetValue(std::string_view tableName, std::string_view key, std::string_view value);
    void SetValue(std::string_view tableName, std::string_view key, const char* value) {
        SetValue(tableName, key, std::string_view(value));
    }
    void SetValue(std::string_view tableName, std::string_view key, int32_t value);
    void SetValue(std::string_view tableName, std::string_view key, bool value);
    void SetValue(std::string_view tableName, std::string_view key, float value);
    void SetValue(std::string_view tableName, std::string_view key, double value);
    void SetValue(std::string_view tableName, std::string_view key, int64_t value);

    // The first row's value, defaultValue when no row has the key, nothing for a NULL value
    // (logged as an error).
    std::optional<std::string> GetValue(std::string_view tableName, std::string_view key,
                                        std::string_view defaultValue);
    std::optional<std::string> GetValue(std::string_view tableName, std::string_view key,
                                        const char* defaultValue) {
        return GetValue(tableName, key, std::string_view(defaultValue));
    }
    int32_t GetValue(std::string_view tableName, std::string_view key, int32_t defaultValue);
    // True exactly when the text read is "1".
    bool GetValue(std::string_view tableName, std::string_view key, bool defaultValue);
    float GetValue(std::string_view tableName, std::string_view key, float defaultValue);
    double GetValue(std::string_view tableName, std::string_view key, double defaultValue);
    int64_t GetValue(std::string_view tableName, std::string_view key, int64_t defaultValue);

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    sqlite3* _db = nullptr;
    static std::unique_ptr<SQLite> _instance;
};

} // namespace shell
