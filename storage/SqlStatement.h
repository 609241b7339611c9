// One prepared SQLite statement: prepared on a connection, text parameters bound by position,
// stepped, its columns read, released when it goes out of scope. Every failure throws SQLiteError
// with SQLite's own message. Owns the sqlite3_stmt; used on the thread that owns the connection.
// Depends on SQLite.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace shell {

// A statement SQLite refused, or a database it could not open; what() carries SQLite's message.
class SQLiteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlStatement {
public:
    SqlStatement(sqlite3* db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Parameters are numbered from 1, as in SQL.
    void Bind(int position, std::string_view text);
    // True while a row came back; false once the statement is done.
    bool Step();
    int64_t ColumnInt64(int column) const;
    // The column as text, or nothing for a NULL value.
    std::optional<std::string> ColumnText(int column) const;

private:
    [[noreturn]] void Fail(const char* what) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// name as an SQL identifier: in double quotes, embedded quotes doubled. A name holding a NUL
// character (which would end the statement text early) throws SQLiteError.
std::string QuoteIdentifier(std::string_view name);

} // namespace shell
