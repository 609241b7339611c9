// The storage classes for Lua: SQLiteExtension.SQLite. OpenStorageBindings adds them all; the
// composition root lists it with the other modules' openers. One Open function per binding file of
// this folder. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenStorageBindings(engine::script::Bindings& bindings);

void OpenSQLiteBinding(engine::script::Bindings& bindings); // SQLiteExtension.SQLite

} // namespace shell
