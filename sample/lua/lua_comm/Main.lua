-- The sample app's main script: run once per Lua state; the host then calls Main(). The app's course:
-- the launch (scene "First") hands over to the home screen; the home screen opens the activities
-- (its play button the next one of the journey, its tiles each one); a finished mini-game goes back
-- through the loading scene, which tears its content down and starts a fresh Lua state that opens
-- the home screen again. A package whose first scene starts the host itself stays in that scene.
require "Comm/Home"

-- The launch screen stays up at least this long after the app started, so that the logo's intro
-- (pot, egg and bacon from 1 s, the letters fading in from 4 s to 5 s) is seen whole.
local LAUNCH_SCREEN_SECONDS = 7
-- The mini-games: scene name → the module defining the global table with Start(onDone).
local GAMES = {Paint = {module = "Comm/PaintGame", table = "PaintGame"},
               Drag = {module = "Comm/DragGame", table = "DragGame"}}

-- The launch's loading bar fills up while the launch screen stays.
local function FillLaunchBar(progress)
  local bar = Engine.GameObject.Find("Bar")
  local slider = bar and bar:GetComponent(Engine.UI.Slider)
  if slider then slider.value = math.max(slider.value, progress) end
end

local function LeaveLaunchScreen()
  local from = Engine.Time.realtimeSinceStartup
  local remaining = LAUNCH_SCREEN_SECONDS - from
  while Engine.Time.realtimeSinceStartup < LAUNCH_SCREEN_SECONDS do
    FillLaunchBar(0.6 + 0.4 * (Engine.Time.realtimeSinceStartup - from) / remaining)
    coroutine.step()
  end
  FillLaunchBar(1)
  Engine.SceneManager.LoadScene("Home")
end

function Main()
  print("Main: the script host is running")
  local scene = Engine.SceneManager.GetActiveScene().name
  if scene == "First" then
    Home.StartJourney()
    coroutine.start(LeaveLaunchScreen)
  elseif scene == "Loading" then
    Engine.SceneManager.LoadScene("Home")
  end
end

-- A finished mini-game (it has shown its end) leaves through the loading screen.
local function BackHome(name)
  print("Main: " .. name .. " finished")
  Home.Finished(name)
  Engine.SceneManager.LoadScene("Loading")
end

local function StartGame(name)
  local game = GAMES[name]
  require(game.module)
  _G[game.table].Start(function() BackHome(name) end)
end

-- Called after each single-mode scene load.
function OnLevelWasLoaded(sceneName)
  print("Main: scene '" .. sceneName .. "' loaded")
  if sceneName == "Home" then
    ModuleManager.Instance:EnterModule("home", false)
    Home.Show()
  elseif GAMES[sceneName] then
    ModuleManager.Instance:EnterModule(string.lower(sceneName), false)
    StartGame(sceneName)
  end
end
