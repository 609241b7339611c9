-- The home screen (scene "Home"): its texts, sparkles around the activity tiles,
-- the play button that opens the next activity of the journey, the tiles that open each one, and
-- the sub-app tile that installs "game1" from the resource server the first time (its bar filling
-- with the progress) and shows it once installed. The journey (which activities were finished since
-- the launch) is kept in the key-value store, so it outlives the Lua state of each content.
Home = {}

local JOURNEY = {"Paint", "Drag", "game1"}
local STORE_TABLE = "mainapp"
local TOAST_SECONDS = 3

local function Store() return SQLiteExtension.SQLite.Instance end
local function DoneKey(name) return "sample_done_" .. name end
-- The home screen's texts (the localization files of the app serve the native alerts only).
local TEXTS = {
  home_title = "Let's play!",
  home_paint = "Paint",
  home_drag = "Drag",
  home_game1 = "Little Garden",
  toast_installing = "Getting Little Garden ready...",
  toast_installed = "Little Garden is ready!",
  toast_install_failed = "Little Garden could not be downloaded. Try again later.",
  toast_well_done = "Well done!",
}
local function Text(key) return TEXTS[key] end

local function Find(path) return Engine.GameObject.Find(path) end
local function SetLabel(path, key)
  Find(path):GetComponent(Engine.UI.Text).text = Text(key)
end

-- A new launch starts the journey again.
function Home.StartJourney()
  for _, name in ipairs(JOURNEY) do Store():SetValue(STORE_TABLE, DoneKey(name), false) end
end

function Home.Finished(name)
  Store():SetValue(STORE_TABLE, DoneKey(name), true)
end

local function NextActivity()
  for _, name in ipairs(JOURNEY) do
    if not Store():GetValue(STORE_TABLE, DoneKey(name), false) then return name end
  end
  return JOURNEY[1]
end

local toastRoutine
local function Toast(key)
  local toast = Find("Toast"):GetComponent(Engine.UI.Text)
  toast.text = Text(key)
  print("Main: toast '" .. toast.text .. "'")
  if toastRoutine then coroutine.stop(toastRoutine) end
  toastRoutine = coroutine.start(function()
    WaitForSeconds(TOAST_SECONDS)
    if not IsNull(toast) then toast.text = "" end -- the screen may have gone meanwhile
  end)
end

-- ---- the sub-app tile -------------------------------------------------------------------------

local function ShowGame1Installed()
  Find("Game1Tile"):GetComponent(Engine.UI.Image).color = Engine.Color.New(0.30, 0.75, 0.35, 1)
  Find("Game1Tile/Progress"):GetComponent(Engine.UI.Image).fillAmount = 0
  SetLabel("Game1Tile/Label", "home_game1")
end

local function OpenInstalledGame1()
  ShowGame1Installed()
  Home.Finished("game1")
  print("Main: game1 is installed")
  local hello = Shell.Util.GetFileText(Shell.Util.DataPath .. "game1raw/hello.txt")
  print("Main: game1 says '" .. hello:gsub("%s+$", "") .. "'")
  Toast("toast_installed")
end

local installing = false -- a download of game1 runs: another tap changes nothing

local function InstallGame1()
  if installing then return end
  installing = true
  local downloader = AppUpdateAndDownloader.Instance
  local progress = Find("Game1Tile/Progress"):GetComponent(Engine.UI.Image)
  local label = Find("Game1Tile/Label"):GetComponent(Engine.UI.Text)
  local function clear()
    downloader.OnProgress, downloader.OnComplete, downloader.OnFail = nil, nil, nil
    installing = false
  end
  -- A tap on an activity may leave the home screen while the download goes on.
  local function gone() return IsNull(progress) or IsNull(label) end
  print("Main: installing game1")
  Toast("toast_installing")
  downloader.OnProgress = function(p)
    if gone() then return end
    progress.fillAmount = p
    label.text = string.format("%s %d%%", Text("home_game1"), math.floor(p * 100 + 0.5))
  end
  downloader.OnComplete = function(app)
    clear()
    if gone() then -- the tile shows it when home opens again
      Home.Finished("game1")
      print("Main: game1 is installed")
      return
    end
    OpenInstalledGame1()
  end
  downloader.OnFail = function(app)
    clear()
    print("Main: game1 could not be installed")
    if not gone() then Toast("toast_install_failed") end
  end
  downloader:DownloadSonApp("game1", 1)
end

local function OpenGame1()
  if AppUpdateAndDownloader.Instance:IsAppIsInstalled("game1") then
    OpenInstalledGame1()
  else
    InstallGame1()
  end
end

-- ---- activities and buttons -------------------------------------------------------------------

local function Open(name)
  print("Main: opening " .. name)
  if name == "game1" then OpenGame1() else Engine.SceneManager.LoadScene(name) end
end

local function OnClick(path, action)
  Find(path):GetComponent(Engine.UI.Button).onClick:AddListener(action)
end

-- ---- sparkles ---------------------------------------------------------------------------------

-- A soft white dot, drawn once per Lua state.
local function DotTexture()
  local size = 32
  local texture = Engine.Texture2D.New(size, size)
  for y = 0, size - 1 do
    for x = 0, size - 1 do
      local d = math.sqrt((x - 15.5) ^ 2 + (y - 15.5) ^ 2) / 16
      local a = math.min(1, math.max(0, 1 - d) ^ 1.5 * 1.6)
      texture:SetPixel(x, y, Engine.Color.New(1, 1, 1, a))
    end
  end
  texture:Apply()
  return texture
end

local function SparkleConfig(halfWidth, halfHeight)
  local c = Particle2DConfig()
  c.maxParticles = 48
  c.emitterXVariance, c.emitterYVariance = halfWidth, halfHeight
  c.lifespan, c.lifespanVariance = 1.4, 0.5
  c.startSize, c.startSizeVariance, c.endSize, c.endSizeVariance = 44, 14, 8, 4
  c.emitAngle, c.emitAngleVariance = math.pi / 2, 0.6
  c.speed, c.speedVariance = 50, 20
  c.startColor = Engine.Color.New(1, 1, 0.75, 1)
  c.endColor = Engine.Color.New(1, 0.85, 0.3, 0)
  return c
end

-- Sparkles rise around each activity tile (canvas particles under "Sparkles").
local function AddSparkles()
  local material = Engine.Material.New(Engine.Shader.Find("Particles/Alpha Blended"))
  material.mainTexture = DotTexture()
  local parent = Find("HomeCanvas/Sparkles").transform
  for _, tile in ipairs({"PaintTile", "DragTile", "Game1Tile"}) do
    local rect = Find(tile):GetComponent(Engine.UI.RectTransform)
    local go = Engine.GameObject.New(tile .. "Sparkles")
    local place = go:AddComponent(Engine.UI.RectTransform)
    place:SetParent(parent, false)
    place.anchoredPosition = rect.anchoredPosition
    local emitter = go:AddComponent(Particle2DUGUI)
    emitter.material = material
    emitter.configValues = SparkleConfig(rect.sizeDelta.x / 2, rect.sizeDelta.y / 2)
    emitter.prewarm = true
  end
end

-- ---- the screen -------------------------------------------------------------------------------

local function ShowTexts()
  SetLabel("Title", "home_title")
  SetLabel("PaintTile/Label", "home_paint")
  SetLabel("DragTile/Label", "home_drag")
  SetLabel("Game1Tile/Label", "home_game1")
end

-- The loading screen's canvas is kept across scene loads; the home screen no longer needs it.
local function RemoveLoadingCanvas()
  local loading = Find("[MainAppLoading]")
  if loading then Engine.Object.Destroy(loading) end
end

function Home.Show()
  RemoveLoadingCanvas()
  ShowTexts()
  AddSparkles()
  if AppUpdateAndDownloader.Instance:IsAppIsInstalled("game1") then ShowGame1Installed() end
  OnClick("PlayButton", function() Open(NextActivity()) end)
  OnClick("PaintTile", function() Open("Paint") end)
  OnClick("DragTile", function() Open("Drag") end)
  OnClick("Game1Tile", function() Open("game1") end)
  if Store():GetValue(STORE_TABLE, DoneKey("Paint"), false) then Toast("toast_well_done") end
end

return Home
