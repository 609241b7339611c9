// Statements go through sqlite3_prepare_v2 with the exact text length; text parameters are bound
// with SQLITE_TRANSIENT, so the caller's buffers may go away before the step.
#include "storage/SqlStatement.h"

#include <sqlite3.h>

namespace shell {

// Carries one SQL statement from text to results. Parameters are bound before the first Step, and
// columns are read only after a Step that returned true. A null connection is refused before
// SQLite is called; if preparing fails, SQLite leaves the statement null, so the throwing
// constructor leaks nothing although the destructor does not run.
SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : m_db(db) {
    if (!db)
        throw SQLiteError("the database is closed");
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        Fail("prepare");
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(m_statement);
}

void SqlStatement::Bind(int position, std::string_view text) {
    if (sqlite3_bind_text(m_statement, position, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        Fail("bind");
}

bool SqlStatement::Step() {
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // A statement that yields no rows, such as an UPDATE, does all its work in this one step and
    // returns false.
    if (rc == SQLITE_DONE)
        return false;
    Fail("step");
}

int64_t SqlStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::optional<std::string> SqlStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (!text)
        return std::nullopt;
    // The byte count is read after the text, since fetching the text may convert the value; using
    // it keeps embedded NUL characters.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

void SqlStatement::Fail(const char* what) const {
    // The message is the connection's latest error, so this must run before another call on that
    // connection.
    throw SQLiteError(std::string("SQLite ") + what + " failed: " + sqlite3_errmsg(m_db));
}

std::string QuoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '\0')
            throw SQLiteError("a table name cannot hold a NUL character");
        quoted += c;
        // Doubling keeps a quote inside the identifier: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

} // namespace shell
