-- The script of the launch scene's bridge object (a LuaBehaviour with luaPath "Launch/LaunchBridge").
-- Its bundle lua_launch is not one the host registers at start: the loader finds it on first use.
LaunchBridge = {}

function LaunchBridge.Awake(go, assetsRef)
  print("LaunchBridge: awake on '" .. go.name .. "'")
end

function LaunchBridge.OnEnable() end

function LaunchBridge.Start()
  print("LaunchBridge: started")
end

function LaunchBridge.OnDisable() end

function LaunchBridge.OnDestroy() end

return LaunchBridge
