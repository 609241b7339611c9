-- The sample app's main script: run once per Lua state; the host then calls Main().
function Main()
  print("Main: the script host is running")
  local frames = 0
  UpdateBeat:Add(function() frames = frames + 1 end)
  coroutine.start(function()
    for second = 1, 3 do
      WaitForSeconds(1)
      print(string.format("Main: %d second(s), %d frames", second, frames))
    end
  end)
end

-- Called after each single-mode scene load.
function OnLevelWasLoaded(sceneName)
  print("Main: scene '" .. sceneName .. "' loaded")
end
