-- The script host's support scripts, run once when a Lua state starts (before "Comm/Main.lua"): the
-- event tables that the per-frame driver calls, the coroutine helpers and the class helper.
require "event"
require "System.coroutine"
require "Misc.functions"
