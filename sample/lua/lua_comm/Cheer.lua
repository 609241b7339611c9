-- The cheer of a finished game: confetti in four colours (a Particle2DSystem each, on objects
-- "Cheer" of their own) flies up from a point and falls away; the effect is over, and its objects
-- gone, within 1.4 s (the emission and the longest life of a piece). Used by the mini-games:
-- Cheer.Burst(x, y) at a world position.
Cheer = {}

local COLOURS = {{1, 0.35, 0.55}, {1, 0.8, 0.2}, {0.3, 0.7, 1}, {0.45, 0.85, 0.35}}

-- One colour's share of the confetti (the emission rate is maxParticles / lifespan: about 15 pieces).
local function Config(rgb)
  local c = Particle2DConfig()
  c.maxParticles = 100
  c.isLooop = false
  c.defaultDuration = 0.15
  c.lifespan, c.lifespanVariance = 1.0, 0.2
  c.emitterXVariance = 0.5
  c.emitAngle, c.emitAngleVariance = math.pi / 2, 0.9
  c.speed, c.speedVariance = 7, 2.5
  c.gravityY = -14
  c.startSize, c.startSizeVariance, c.endSize, c.endSizeVariance = 0.26, 0.08, 0.18, 0.05
  c.startRotationVariance, c.endRotationVariance = math.pi, 2 * math.pi
  c.enableEndRotation = true
  c.startColor = Engine.Color.New(rgb[1], rgb[2], rgb[3], 1)
  c.startColorVariance = Engine.Color.New(0.1, 0.1, 0.1, 0)
  c.endColor = Engine.Color.New(rgb[1], rgb[2], rgb[3], 0.6)
  return c
end

function Cheer.Burst(x, y)
  local material = Engine.Material.New(Engine.Shader.Find("Particles/Alpha Blended"))
  material.mainTexture = Engine.Resources.Load("games/cheer/confetti_tex")
  for _, rgb in ipairs(COLOURS) do
    local go = Engine.GameObject.New("Cheer")
    go.transform.position = Engine.Vector3.New(x, y, -1)
    local system = go:AddComponent(Particle2DSystem)
    system.material = material
    system.sortingOrder = 20
    system.autoRemove = true
    system.configValues = Config(rgb)
  end
end

return Cheer
