-- The painting game of scene "Paint": a ladybug lies hidden under its striped cover, and the finger
-- paints it into view. The picture's RenderTexturePainter (scribble mode) and its
-- PaintCompleteChecker follow the same touches; once the checker counts COVERAGE of the picture as
-- painted, the game shows the whole picture, cheers (confetti and a chime) and, after HOLD_SECONDS,
-- calls onDone. Main.lua starts it when the scene has loaded: PaintGame.Start(onDone).
require "Comm/Cheer"

PaintGame = {}

local COVERAGE = 0.9   -- share of the picture's check points the finger has to pass over
local HOLD_SECONDS = 2 -- how long the finished picture stays before onDone
local DEPTH = 10       -- distance of the picture from the camera, for screen-to-world turns

local game -- the running game: painter, checker, onDone; nil when none runs
local onFrame -- the per-frame step, subscribed to UpdateBeat while a game runs

local function touchPosition()
  local p = Engine.Input.mousePosition
  return Engine.Vector3.New(p.x, p.y, DEPTH)
end

local function stop()
  UpdateBeat:Remove(onFrame)
  game = nil
end

local function finish()
  local painter, checker, onDone = game.painter, game.checker, game.onDone
  stop()
  painter:EndDraw()
  painter:ShowScribbleComplete()
  print(string.format("PaintGame: coverage %.2f", checker.Progress))
  print("PaintGame: done")
  local centre = painter.transform.position
  Cheer.Burst(centre.x, centre.y)
  AudioManager.Instance:PlaySoundEffect("games/sounds/done", 1, 0, false)
  coroutine.start(function()
    WaitForSeconds(HOLD_SECONDS)
    onDone()
  end)
end

-- Every frame: a finger going down stamps the brush, a finger held paints a stroke, a finger
-- lifted ends it; the painter and the checker get the same calls.
function onFrame()
  local painter, checker = game.painter, game.checker
  if IsNull(painter) or IsNull(checker) then -- the scene went away
    stop()
    return
  end
  local input = Engine.Input
  local at = touchPosition()
  if input.GetMouseButtonDown(0) then
    painter:ClickDraw(at)
    checker:ClickDraw(at)
  end
  if input.GetMouseButton(0) then
    painter:Drawing(at)
    checker:Drawing(at)
  end
  if input.GetMouseButtonUp(0) then
    painter:EndDraw()
    checker:EndDraw()
  end
  if checker.Progress >= COVERAGE then
    finish()
  end
end

-- The painter gets its shaders and builds its canvas; the checker lays its points over the
-- picture's opaque part, spaced for the painter's brush.
local function prepare(picture)
  local painter = picture:GetComponent(PlumeUtils.RenderTexturePainter)
  local checker = picture:GetComponent(PlumeUtils.PaintCompleteChecker)
  if IsNull(painter) or IsNull(checker) then
    error("PaintGame: 'Picture' needs a RenderTexturePainter and a PaintCompleteChecker")
  end
  painter.paintShader = Engine.Shader.Find("PlumeUtils/Pen")
  painter.scribbleShader = Engine.Shader.Find("PlumeUtils/Scribble")
  painter:Init()
  checker.m_painter = painter
  checker:SetDataByTexture(painter.sourceTexture, painter.penTex, painter.brushScale)
  if checker.Progress ~= checker.Progress then -- 0 / 0: nothing to paint
    error("PaintGame: the picture has no opaque part to paint")
  end
  return painter, checker
end

function PaintGame.Start(onDone)
  if game then
    stop()
  end
  local picture = Engine.GameObject.Find("Picture")
  if IsNull(picture) then
    error("PaintGame: the scene has no 'Picture'")
  end
  local painter, checker = prepare(picture)
  game = {painter = painter, checker = checker, onDone = onDone}
  UpdateBeat:Add(onFrame)
  print("PaintGame: started")
end

return PaintGame
