-- Event tables: subscribers (a function, or a function and the self it is called with) called in
-- the order they were added, with the event's arguments. A subscriber added during a dispatch is
-- first called by the next one; one removed during a dispatch is not called again. Every subscriber
-- runs even when an earlier one fails; the first failure, with its traceback, is raised once the
-- dispatch is over. The per-frame driver calls UpdateBeat(deltaTime, unscaledDeltaTime),
-- LateUpdateBeat() and FixedUpdateBeat(fixedDeltaTime).
local xpcall, traceback, error, setmetatable, type, select =
  xpcall, debug.traceback, error, setmetatable, type, select

local Event = {}
Event.__index = Event

-- Marks a subscriber without self.
local NO_SELF = setmetatable({}, {__tostring = function() return "no self" end})

-- Takes the place of a subscriber removed while a dispatch runs, until the list is compacted.
local function removed() end

-- The dispatch runs the subscribers in one protected call; when one fails, the call notes the
-- failure and goes on after it (`cursor` is the index being called). The loop is chosen once per
-- dispatch, by the number of arguments (up to two go as plain values, more the vararg way) and by
-- whether any subscriber has a self, so that each subscriber costs one plain call.
local function newDispatch(self)
  local fns, selves = self.fns, self.selves
  local cursor = 0
  local plain = {
    [0] = function(n)
      local fns = fns
      for i = cursor + 1, n do
        cursor = i
        fns[i]()
      end
    end,
    function(n, a)
      local fns = fns
      for i = cursor + 1, n do
        cursor = i
        fns[i](a)
      end
    end,
    function(n, a, b)
      local fns = fns
      for i = cursor + 1, n do
        cursor = i
        fns[i](a, b)
      end
    end,
  }
  local withSelf = {
    [0] = function(n)
      local fns, selves, none = fns, selves, NO_SELF
      for i = cursor + 1, n do
        cursor = i
        local s = selves[i]
        if s == none then fns[i]() else fns[i](s) end
      end
    end,
    function(n, a)
      local fns, selves, none = fns, selves, NO_SELF
      for i = cursor + 1, n do
        cursor = i
        local s = selves[i]
        if s == none then fns[i](a) else fns[i](s, a) end
      end
    end,
    function(n, a, b)
      local fns, selves, none = fns, selves, NO_SELF
      for i = cursor + 1, n do
        cursor = i
        local s = selves[i]
        if s == none then fns[i](a, b) else fns[i](s, a, b) end
      end
    end,
  }
  local function many(n, ...)
    local fns, selves, none = fns, selves, NO_SELF
    for i = cursor + 1, n do
      cursor = i
      local s = selves[i]
      if s == none then fns[i](...) else fns[i](s, ...) end
    end
  end
  return function(...)
    local outer = cursor -- a subscriber may dispatch this event again
    cursor = 0
    self.depth = self.depth + 1
    local n, argc, failure = self.n, select("#", ...), nil
    local run = argc > 2 and many or (self.selfCount > 0 and withSelf or plain)[argc]
    while true do
      local ok, err = xpcall(run, traceback, n, ...)
      if ok then break end
      if failure == nil then failure = err end
    end
    cursor = outer
    self.depth = self.depth - 1
    if self.holes and self.depth == 0 then self:Compact() end
    if failure ~= nil then error(failure, 0) end
  end
end

function Event.New(name)
  local self = setmetatable({name = name, fns = {}, selves = {}, n = 0, selfCount = 0, depth = 0, holes = false},
    Event)
  self.dispatch = newDispatch(self)
  return self
end

function Event:Add(fn, self_)
  if type(fn) ~= "function" then
    error(self.name .. ":Add expects a function, got " .. type(fn), 2)
  end
  local n = self.n + 1
  self.fns[n] = fn
  if self_ == nil then
    self.selves[n] = NO_SELF
  else
    self.selves[n] = self_
    self.selfCount = self.selfCount + 1
  end
  self.n = n
end

-- Drops the removed subscribers (the lists are kept: the dispatch holds them).
function Event:Compact()
  local fns, selves, n, selfCount = self.fns, self.selves, 0, 0
  for i = 1, self.n do
    if fns[i] ~= removed then
      n = n + 1
      fns[n], selves[n] = fns[i], selves[i]
      if selves[n] ~= NO_SELF then selfCount = selfCount + 1 end
    end
  end
  for i = n + 1, self.n do
    fns[i], selves[i] = nil, nil
  end
  self.n, self.selfCount, self.holes = n, selfCount, false
end

-- Removes the first subscription of fn (with that self); returns whether there was one.
function Event:Remove(fn, self_)
  local key = self_ == nil and NO_SELF or self_
  local fns, selves = self.fns, self.selves
  for i = 1, self.n do
    if fns[i] == fn and selves[i] == key then
      fns[i] = removed
      self.holes = true
      if self.depth == 0 then self:Compact() end
      return true
    end
  end
  return false
end

function Event:Count()
  local count = 0
  for i = 1, self.n do
    if self.fns[i] ~= removed then count = count + 1 end
  end
  return count
end

function Event:Clear()
  for i = 1, self.n do self.fns[i] = removed end
  self.holes = true
  if self.depth == 0 then self:Compact() end
end

function Event:__call(...)
  return self.dispatch(...)
end

function Event:__tostring()
  return "Event " .. self.name
end

UpdateBeat = Event.New("UpdateBeat")
LateUpdateBeat = Event.New("LateUpdateBeat")
FixedUpdateBeat = Event.New("FixedUpdateBeat")
Event.NO_SELF = NO_SELF
_G.Event = Event
return Event
