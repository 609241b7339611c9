-- The class helper of LuaComponent scripts:
--   local Player = class()               -- or class(Base)
--   function Player:ctor(...) end        -- optional, called by New
--   function Player:Awake(go, assetsRef) end
--   return Player
-- Player.New() makes an instance whose metatable is Player (so LuaComponent.Get(go, Player) finds it).
function class(super)
  local cls = {}
  cls.__index = cls
  cls.super = super
  if super then setmetatable(cls, {__index = super}) end
  function cls.New(...)
    local instance = setmetatable({}, cls)
    if instance.ctor then instance:ctor(...) end
    return instance
  end
  return cls
end
