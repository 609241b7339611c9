-- The drag-and-drop game of scene "Drag": three smiling pieces (SpriteDrag) wait on the grass for
-- their dashed outlines on the shelf. A piece dropped on its own outline glides into it and stays;
-- one dropped on another outline, or on nothing, is sent back where it came from. When every piece
-- is in place the game cheers (confetti over the shelf and a chime) and, after HOLD_SECONDS, calls
-- onDone. Main.lua starts it when the scene has loaded: DragGame.Start(onDone).
require "Comm/Cheer"

DragGame = {}

local PIECES = {"Star", "Heart", "Ball"} -- each belongs in the outline named after it + "Slot"
local HOLD_SECONDS = 2
local PLACE_SECONDS = 0.2
local HOVER_SCALE = 1.1

local game -- the running game: placed count, hovered outline, onDone; nil when none runs

local function playSound(name)
  AudioManager.Instance:PlaySoundEffect("games/sounds/" .. name, 1, 0, false)
end

local function finish()
  local onDone = game.onDone
  game = nil
  print("DragGame: done")
  local shelf = Engine.GameObject.Find("Shelf").transform.position
  Cheer.Burst(shelf.x, shelf.y)
  playSound("done")
  coroutine.start(function()
    WaitForSeconds(HOLD_SECONDS)
    onDone()
  end)
end

-- Grows the outline under the dragged piece (nil: none) and shrinks the one it left.
local function hover(slot)
  if game.hovered == slot then
    return
  end
  if not IsNull(game.hovered) then
    game.hovered.localScale = Engine.Vector3.one
  end
  game.hovered = slot
  if slot then
    slot.localScale = Engine.Vector3.New(HOVER_SCALE, HOVER_SCALE, 1)
  end
end

local function place(drag, slot)
  drag.enabled = false
  local target = slot.transform.position
  drag.transform:DOMove(Engine.Vector3.New(target.x, target.y, 0), PLACE_SECONDS)
  playSound("place")
  game.placed = game.placed + 1
  print("DragGame: " .. drag.gameObject.name .. " is in place")
  if game.placed == #PIECES then
    finish()
  end
end

-- The outlines are the only colliders on the drop mask; the first under the piece counts.
local function watch(drag)
  local dropped
  drag.OnHoverColliderAction:AddListener(function(d, colliders)
    hover(colliders[1].transform)
  end)
  drag.OnHoverColliderOutAction:AddListener(function(d)
    hover(nil)
  end)
  drag.OnDropColliderAction:AddListener(function(d, colliders)
    dropped = colliders[1]
  end)
  drag.OnEndDragAction:AddListener(function(d)
    local slot = dropped
    dropped = nil
    hover(nil)
    if slot and slot.gameObject.name == d.gameObject.name .. "Slot" then
      place(d, slot)
      return
    end
    if slot then
      playSound("wrong")
    end
    print("DragGame: " .. d.gameObject.name .. " goes back")
    d:BackPosition(DragBackEffect.TweenPosition)
  end)
end

function DragGame.Start(onDone)
  game = {placed = 0, onDone = onDone}
  for _, name in ipairs(PIECES) do
    local piece = Engine.GameObject.Find(name)
    local drag = not IsNull(piece) and piece:GetComponent(SpriteDrag) or nil
    if IsNull(drag) then
      error("DragGame: the scene has no piece '" .. name .. "' with a SpriteDrag")
    end
    watch(drag)
  end
  print("DragGame: started")
end

return DragGame
