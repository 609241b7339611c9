-- Coroutine helpers over the host's coroutine functions (WaitForSeconds, WaitForFixedUpdate,
-- WaitForEndOfFrame, Yield, StopCoroutine, StopAllCoroutine, WrapLuaCoroutine).
local create, resume = coroutine.create, coroutine.resume
local traceback, error = debug.traceback, error

-- Runs f(...) as a coroutine at once, up to its first wait, and returns the coroutine. An error
-- before the first wait is raised to the caller with the coroutine's traceback.
function coroutine.start(f, ...)
  local co = create(f)
  local ok, err = resume(co, ...)
  if not ok then error(traceback(co, err), 0) end
  return co
end

-- Inside a coroutine: wait so many seconds of scaled time / frames / for the next fixed step / for
-- the end of the frame / until another coroutine has ended.
function coroutine.wait(seconds) WaitForSeconds(seconds) end
function coroutine.step(frames)
  for _ = 1, frames or 1 do Yield() end
end
function coroutine.waitforfixedupdate() WaitForFixedUpdate() end
function coroutine.waitforendofframe() WaitForEndOfFrame() end
function coroutine.waitfor(co) Yield(co) end

-- Stops a coroutine started here: it is never resumed again.
function coroutine.stop(co) StopCoroutine(co) end

return coroutine
