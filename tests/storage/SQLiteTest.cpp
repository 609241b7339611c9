// The key-value store on a real database file: typed round trips, one row per key, defaults, NULL
// and empty values, format errors, hostile table names, closing, commits that outlive a killed
// process, and the script overload rule.
#include "storage/SQLite.h"

#include "engine/io/Folders.h"
#include "storage/StorageTypes.h"
#include "storage/bindings/StorageBindings.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LuaTestState.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shell;

namespace {

class SQLiteTest : public shelltest::EngineTest {
protected:
    // The temporary folder belongs to the base fixture, so it exists before path is built from it.
    // Each test starts with an open store on a file of its own.
    SQLiteTest() : path(temp / "data.db"), store(path) {
        RegisterStorageTypes();
        store.Open();
    }

    // Runs sql on a second connection to the same file and returns the first column of the first row.
    std::string Query(const std::string& sql) {
        // A separate connection sees only what the store has committed, so these checks cover the
        // file and not the store's own state. Failures and NULL come back as marked texts such as
        // "<error: ...>", which then show up in the failed comparison.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string result = "<no row>";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
        else if (sqlite3_step(st) == SQLITE_ROW)
            result = sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                                                : "<null>";
        // The column text belongs to the statement, so it has been copied into result before this.
        // After a failed prepare st is still null, and finalizing null does nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return result;
    }

    // Writes key "k" = value into table "t", closes the store, runs sql on the file from a second
    // connection and opens the file again.
    SQLite& ChangeOnDiskAndReopen(const std::string& value, const std::string& sql) {
        // For states the store's own methods would not produce. The fixture's store stays closed
        // afterwards, so callers must go on with the returned reference, which lasts until the
        // fixture ends or this is called again.
        store.SetValue("t", "k", value);
        store.CloseDB();
        // Statements that change data return no row. An SQL error would give "<error: ...>" and
        // fail here, before it could mislead the rest of the test.
        EXPECT_EQ(Query(sql), "<no row>");
        reopened = std::make_unique<SQLite>(path);
        reopened->Open();
        return *reopened;
    }

    // Must stay declared before store, which is constructed from it: members are initialised in
    // declaration order.
    std::string path;
    SQLite store;
    std::unique_ptr<SQLite> reopened;
};

TEST_F(SQLiteTest, TypedValuesRoundTripThroughTheirText) {
    store.SetValue("t", "s", "héllo 你好");
    // The smallest 32-bit value, written as a subtraction because 2147483648 itself does not fit
    // an int.
    store.SetValue("t", "i", int32_t{-2147483647 - 1});
    store.SetValue("t", "b", true);
    store.SetValue("t", "f", 0.1f);
    store.SetValue("t", "d", 0.1);
    // The smallest positive double. A parser that treats underflow as a range error would refuse
    // it.
    store.SetValue("t", "tiny", 4.9406564584124654e-324);
    store.SetValue("t", "l", std::numeric_limits<int64_t>::max());
    EXPECT_EQ(store.GetValue("t", "s", ""), "héllo 你好");
    EXPECT_EQ(store.GetValue("t", "i", int32_t{0}), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(store.GetValue("t", "b", false));
    EXPECT_EQ(store.GetValue("t", "f", 0.0f), 0.1f);
    EXPECT_EQ(store.GetValue("t", "d", 0.0), 0.1);
    EXPECT_EQ(store.GetValue("t", "tiny", 0.0), 4.9406564584124654e-324);
    EXPECT_EQ(store.GetValue("t", "l", int64_t{0}), std::numeric_limits<int64_t>::max());
    // The stored texts: decimal, shortest round-trip form, "1" for true.
    EXPECT_EQ(Query("SELECT value FROM t WHERE key = 'd'"), "0.1");
    // Shortest form for a single: widened to a double first, 0.1f would be stored as
    // 0.10000000149011612.
    EXPECT_EQ(Query("SELECT value FROM t WHERE key = 'f'"), "0.1");
    EXPECT_EQ(Query("SELECT value FROM t WHERE key = 'b'"), "1");
    EXPECT_EQ(Query("SELECT value FROM t WHERE key = 'l'"), "9223372036854775807");
}

TEST_F(SQLiteTest, ValuesSurviveReopeningTheFile) {
    // The number needs more than 32 bits, so a cut to int on either side of the reopening would
    // show.
    store.SetValue("mainapp", "home_loading_start_time", int64_t{1798000000123});
    store.CloseDB();
    SQLite again(path);
    again.Open();
    EXPECT_EQ(again.GetValue("mainapp", "home_loading_start_time", int64_t{0}), 1798000000123);
}

TEST_F(SQLiteTest, ACommittedValueSurvivesItsProcessBeingKilled) {
    // An SQLite connection must not be carried across a fork, so the parent closes its own first
    // and the child opens a new one.
    store.CloseDB();
    const pid_t child = fork();
    if (child == 0) {
        SQLite writer(path);
        writer.Open();
        writer.SetValue("mainapp", "mainapptxt", "success");
        ::raise(SIGKILL); // no close: the commit sits in the write-ahead journal
        // Reached only if raise returns. It ends the child without running destructors or the rest
        // of the test program a second time.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child died by the signal. A normal exit would mean the kill had not been
    // tested.
    ASSERT_TRUE(WIFSIGNALED(status));
    // A clean close of the last connection moves the journal into the database and removes it. Its
    // presence shows that the read below depends on recovering the commit from there.
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    SQLite again(path);
    again.Open();
    EXPECT_EQ(again.GetValue("mainapp", "mainapptxt", "failed"), "success");
}

TEST_F(SQLiteTest, ReadingFromANewTableReturnsTheDefaultAndLeavesItEmpty) {
    // The default is handed back but not stored: the table now exists with its three columns, and
    // has no rows.
    EXPECT_EQ(store.GetValue("fresh", "k", int32_t{5}), 5);
    EXPECT_EQ(Query("SELECT count(*) FROM fresh"), "0");
    EXPECT_EQ(Query("SELECT group_concat(name) FROM pragma_table_info('fresh')"), "id,key,value");
}

TEST_F(SQLiteTest, EveryOperationMakesItsTableFirst) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> operations = {
        {"CreateTable", [&](const std::string& t) { store.CreateTable(t); }},
        {"ContainKey", [&](const std::string& t) { EXPECT_FALSE(store.ContainKey(t, "k")); }},
        {"Delete", [&](const std::string& t) { store.Delete(t, "k"); }},
        {"GetValue", [&](const std::string& t) { EXPECT_EQ(store.GetValue(t, "k", "d"), "d"); }},
        {"GetValue bool", [&](const std::string& t) { EXPECT_TRUE(store.GetValue(t, "k", true)); }},
        {"GetValue double", [&](const std::string& t) { EXPECT_EQ(store.GetValue(t, "k", 0.5), 0.5); }},
        {"GetValue int64", [&](const std::string& t) { EXPECT_EQ(store.GetValue(t, "k", int64_t{7}), 7); }},
        {"SetValue float", [&](const std::string& t) { store.SetValue(t, "k", 1.5f); }},
    };
    int n = 0;
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // A new name for each operation, "fresh0" to "fresh7", so none can lean on a table an
        // earlier one made.
        std::string table = "fresh" + std::to_string(n++);
        operation(table);
        EXPECT_EQ(Query("SELECT group_concat(name) FROM pragma_table_info('" + table + "')"), "id,key,value");
    }
}

TEST_F(SQLiteTest, RowsSharingAKeyAreAllUpdatedAndTheFirstIsRead) {
    // The insert succeeds, so the key column has no unique constraint and the store has to cope
    // with duplicates made by others.
    SQLite& db = ChangeOnDiskAndReopen("one", "INSERT INTO t (key, value) VALUES ('k', 'two')");
    EXPECT_EQ(db.GetValue("t", "k", ""), "one");
    db.SetValue("t", "k", "three");
    // One SetValue changed both rows, and the Delete below likewise removes both.
    EXPECT_EQ(Query("SELECT count(*) FROM t WHERE value = 'three'"), "2");
    db.Delete("t", "k");
    EXPECT_EQ(Query("SELECT count(*) FROM t"), "0");
}

TEST_F(SQLiteTest, SettingAKeyTwiceKeepsOneUpdatedRow) {
    store.SetValue("t", "k", "first");
    store.SetValue("t", "k", "second");
    // The second SetValue updates the row it finds. Plain inserts would leave 2 rows, and the read
    // would still give "first".
    EXPECT_EQ(Query("SELECT count(*) FROM t WHERE key = 'k'"), "1");
    EXPECT_EQ(store.GetValue("t", "k", ""), "second");
}

TEST_F(SQLiteTest, DeleteTableEmptiesButNeverDrops) {
    // Emptying a table that does not exist creates it. Otherwise the count would come back as an
    // error text and not "0".
    store.DeleteTable("absent");
    EXPECT_EQ(Query("SELECT count(*) FROM absent"), "0");
    store.SetValue("t", "a", "1");
    store.SetValue("t", "b", "2");
    store.DeleteTable("t");
    EXPECT_EQ(Query("SELECT count(*) FROM t"), "0");
    EXPECT_FALSE(store.ContainKey("t", "a"));
}

TEST_F(SQLiteTest, DeleteRemovesEveryRowOfTheKeyOnly) {
    store.SetValue("t", "a", "1");
    store.SetValue("t", "b", "2");
    store.Delete("t", "a");
    EXPECT_FALSE(store.ContainKey("t", "a"));
    EXPECT_TRUE(store.ContainKey("t", "b"));
}

TEST_F(SQLiteTest, BooleanReadsTrueOnlyForTheTextOne) {
    store.SetValue("t", "yes", true);
    store.SetValue("t", "no", false);
    store.SetValue("t", "word", "true");
    // Both fallbacks are tried so that a stored value cannot be mistaken for the default: "no" and
    // "word" read false even when the fallback is true.
    for (bool fallback : {false, true}) {
        EXPECT_TRUE(store.GetValue("t", "yes", fallback));
        EXPECT_FALSE(store.GetValue("t", "no", fallback));
        EXPECT_FALSE(store.GetValue("t", "word", fallback));
    }
}

TEST_F(SQLiteTest, AbsentKeysReturnTheDefaultInEveryOverload) {
    EXPECT_EQ(store.GetValue("t", "none", "dflt"), "dflt");
    EXPECT_EQ(store.GetValue("t", "none", int32_t{-7}), -7);
    EXPECT_TRUE(store.GetValue("t", "none", true));
    EXPECT_EQ(store.GetValue("t", "none", 2.5f), 2.5f);
    EXPECT_EQ(store.GetValue("t", "none", -1e300), -1e300);
    // -1099511627776, whose low 32 bits are all zero, so a default squeezed through an int would
    // come back as 0.
    EXPECT_EQ(store.GetValue("t", "none", int64_t{-1} << 40), int64_t{-1} << 40);
}

TEST_F(SQLiteTest, TextThatIsNotTheTypeIsAFormatError) {
    // The whole text must be a number in range: a fraction, trailing letters, a leading blank, a
    // doubled or lone sign and a value above 2147483647 are all refused. The default does not step
    // in, since it is for absent keys only.
    for (const char* text : {"", "abc", "1.5", "12x", " 3", "99999999999", "--1", "+"}) {
        SCOPED_TRACE(text);
        store.SetValue("t", "k", text);
        EXPECT_THROW(store.GetValue("t", "k", int32_t{0}), StoreFormatError);
    }
    store.SetValue("t", "k", "");
    // An empty text is a stored value like any other, so the string overload returns it and not
    // the default, while the number overloads refuse it.
    EXPECT_EQ(store.GetValue("t", "k", "dflt"), "");
    EXPECT_THROW(store.GetValue("t", "k", 0.0), StoreFormatError);
    EXPECT_THROW(store.GetValue("t", "k", 0.0f), StoreFormatError);
    EXPECT_THROW(store.GetValue("t", "k", int64_t{0}), StoreFormatError);
    store.SetValue("t", "k", "1e39"); // a double, but out of a single's range
    EXPECT_THROW(store.GetValue("t", "k", 0.0f), StoreFormatError);
    store.SetValue("t", "k", "99999999999");
    // The text that was too large for 32 bits above is valid here: the range depends on the
    // overload and not on the stored row.
    EXPECT_EQ(store.GetValue("t", "k", int64_t{0}), 99999999999);
    // One leading plus is accepted when digits follow.
    store.SetValue("t", "k", "+42");
    EXPECT_EQ(store.GetValue("t", "k", int32_t{0}), 42);
}

TEST_F(SQLiteTest, ANullValueIsLoggedAndReadsAsNothing) {
    SQLite& db = ChangeOnDiskAndReopen("x", "UPDATE t SET value = NULL");
    // The row exists, so the default does not apply. The string overload returns an optional so
    // that NULL can be told from an empty text.
    EXPECT_EQ(db.GetValue("t", "k", "dflt"), std::nullopt);
    // The log is counted before the next reads, so exactly one string read accounts for the one
    // message.
    EXPECT_EQ(log.Count(engine::LogType::Error, "SQLITE>>t   Key:k   是Null数据"), 1);
    EXPECT_THROW(db.GetValue("t", "k", int32_t{0}), StoreFormatError);
    // NULL is not the text "1", so it reads false even though the fallback is true.
    EXPECT_FALSE(db.GetValue("t", "k", true));
}

TEST_F(SQLiteTest, HostileTableNamesStayTableNames) {
    store.SetValue("mainapp", "keep", "me");
    // Names with quotes, comment signs and a keyword. A name pasted unquoted into the SQL would
    // end early or fail to parse, and one with its inner quotes not doubled would reach into the
    // mainapp table.
    const std::string names[] = {"x\"; DROP TABLE mainapp; --", "select", "a\"\"b", "mainapp\" (id) ; --",
                                 "t' OR '1'='1"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        store.SetValue(name, "k'; DELETE FROM mainapp; --", name);
        EXPECT_EQ(store.GetValue(name, "k'; DELETE FROM mainapp; --", ""), name);
        store.DeleteTable(name);
        // Looks the table up by its exact name. It must still be there once, since DeleteTable has
        // just emptied it without dropping it.
        EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" +
                        [&] {
                            // Doubles each single quote to make an SQL text literal: t' OR '1'='1
                            // becomes t'' OR ''1''=''1.
                            std::string quoted;
                            for (char c : name)
                                quoted += c == '\'' ? std::string("''") : std::string(1, c);
                            return quoted;
                        }() +
                        "'"),
                  "1");
    }
    // The row written before the loop has outlived every name and key above.
    EXPECT_EQ(store.GetValue("mainapp", "keep", ""), "me");
    // The length is given because a plain C string would stop at the NUL and pass just "a". A
    // table name with a NUL byte is refused.
    EXPECT_THROW(store.SetValue(std::string("a\0b", 3), "k", "v"), SQLiteError);
}

TEST_F(SQLiteTest, ClosedOrDoubleOpenedStoresRaise) {
    // The fixture has already opened this store, so a second Open raises.
    EXPECT_THROW(store.Open(), SQLiteError);
    store.CloseDB();
    EXPECT_THROW(store.SetValue("t", "k", "v"), SQLiteError);
    EXPECT_THROW(store.ContainKey("t", "k"), SQLiteError);
}

TEST_F(SQLiteTest, SQLiteMessagesReachTheCaller) {
    // SQLite creates a missing file but not missing folders. Constructing the store does not touch
    // the path yet, so the error comes from Open inside the try block.
    SQLite nowhere(temp / "no/such/folder/data.db");
    try {
        nowhere.Open();
        FAIL() << "opened a file in a missing folder";
    } catch (const SQLiteError& e) {
        EXPECT_NE(std::string(e.what()).find("unable to open database file"), std::string::npos) << e.what();
    }
    store.CloseDB();
    // The table exists already, so the store leaves its columns alone, and the mismatch surfaces
    // only in the first statement that names the key column.
    Query("CREATE TABLE odd (only TEXT)");
    SQLite reopened(path);
    reopened.Open();
    try {
        reopened.SetValue("odd", "k", "v");
        FAIL() << "wrote into a table without the key column";
    } catch (const SQLiteError& e) {
        EXPECT_NE(std::string(e.what()).find("no such column: key"), std::string::npos) << e.what();
    }
}

TEST_F(SQLiteTest, TextWithANulByteReadsBackWhole) {
    // Three bytes with the NUL in the middle. Writing or reading up to the terminator would give
    // back only "a".
    const std::string value("a\0b", 3);
    store.SetValue("t", "nul", value);
    EXPECT_EQ(store.GetValue("t", "nul", ""), value);
}

TEST_F(SQLiteTest, AWriteThatMeetsAnotherWritersLockRaisesAndStoresNothing) {
    store.SetValue("t", "k", "before");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without having to write anything, and holds it until the
    // COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        store.SetValue("t", "k", "during");
        ADD_FAILURE() << "wrote past another connection's write lock";
    } catch (const SQLiteError& e) {
        EXPECT_NE(std::string(e.what()).find("step failed: database is locked"), std::string::npos)
            << e.what();
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The refused write left the old value in place. The store also stays usable: the next
    // SetValue goes through now that the lock is gone.
    EXPECT_EQ(store.GetValue("t", "k", ""), "before");
    store.SetValue("t", "k", "after");
    EXPECT_EQ(store.GetValue("t", "k", ""), "after");
}

// The instance lives for the process (one database for every test of this binary), so all that uses
// it is in this one test.
TEST_F(SQLiteTest, TheInstanceOpensDataDbAndScriptsPickTheOverloadByTheThirdArgument) {
    SQLite& instance = SQLite::Instance();
    EXPECT_EQ(&instance, &SQLite::Instance());
    EXPECT_EQ(instance.Path(), engine::AppFolders::PersistentDataPath() + "/data.db");
    // The log is captured only while this test runs, so the message is found only if the instance
    // is first opened here.
    EXPECT_TRUE(log.Contains("SQLite>>> open db" + engine::AppFolders::PersistentDataPath() + "/data.db"));
    instance.SetValue("mainapp", "need_update", "none");
    EXPECT_EQ(instance.GetValue("mainapp", "need_update", ""), "none");
    // Empties the script's table, or makes it, before the script fills it.
    SQLite::Instance().DeleteTable("s");
    shelltest::LuaTestState lua(&OpenStorageBindings);
    lua.Run(R"(
        local db = SQLiteExtension.SQLite.Instance
        db:SetValue("s", "text", "abc")
        db:SetValue("s", "flag", true)
        db:SetValue("s", "num", 5)
        db:SetValue("s", "third", 1 / 3)
        db:SetValue("s", "big", Int64("9007199254740993"))
    )");
    SQLite& db = SQLite::Instance();
    // A Lua number goes in as a double, and the shortest form of 5.0 is "5", without a fraction.
    EXPECT_EQ(db.GetValue("s", "num", ""), "5");
    EXPECT_EQ(db.GetValue("s", "third", ""), "0.3333333333333333") << "a Lua number is stored as a double";
    EXPECT_EQ(db.GetValue("s", "flag", ""), "1");
    // The type of the default picks the overload: 0.5 reads a double, false a boolean and '' a
    // text.
    EXPECT_EQ(lua.Eval("SQLiteExtension.SQLite.Instance:GetValue('s', 'num', 0.5)"), "5");
    EXPECT_EQ(lua.Eval("SQLiteExtension.SQLite.Instance:GetValue('s', 'flag', false)"), "true");
    EXPECT_EQ(lua.Eval("SQLiteExtension.SQLite.Instance:GetValue('s', 'text', '')"), "abc");
    EXPECT_EQ(lua.Eval("SQLiteExtension.SQLite.Instance:GetValue('s', 'absent', 'd')"), "d");
    EXPECT_EQ(lua.Eval("SQLiteExtension.SQLite.Instance:ContainKey('s', 'big')"), "true");
    // 2^53 + 1, the first whole number a double cannot hold. It would come back as
    // 9007199254740992 had the value passed through a Lua number.
    EXPECT_EQ(db.GetValue("s", "big", int64_t{0}), 9007199254740993);
    EXPECT_EQ(
        lua.Eval(
            "SQLiteExtension.SQLite.Instance:GetValue('s', 'big', Int64(0)) == Int64('9007199254740993')"),
        "true");
    // The default 0 is a Lua number and so picks the double overload, which cannot parse "abc".
    EXPECT_NE(lua.ErrorOf("SQLiteExtension.SQLite.Instance:GetValue('s', 'text', 0)").find("is not a double"),
              std::string::npos);
    // A nil, a table or a missing third argument matches no overload, so the call is refused
    // rather than sent to some default type.
    for (const char* call : {"SetValue('s', 'k', nil)", "SetValue('s', 'k', {})", "GetValue('s', 'k')",
                             "GetValue('s', 'k', nil)"})
        EXPECT_NE(lua.ErrorOf(std::string("SQLiteExtension.SQLite.Instance:") + call)
                      .find("invalid arguments to method: SQLite."),
                  std::string::npos)
            << call;
}

} // namespace
