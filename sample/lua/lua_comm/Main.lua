-- The sample app's main script: run once per Lua state; the host then calls Main(). Started by the
-- launch sequence (the first scene "First"), it opens the home screen; a package whose first scene
-- starts the host itself stays in that scene.
function Main()
  print("Main: the script host is running")
  if Engine.SceneManager.GetActiveScene().name == "First" then
    Engine.SceneManager.LoadScene("Home")
  end
end

-- The home screen's sub-app tile: opening it installs "game1" from the resource server the first
-- time, its tile filling with the progress; once installed the tile turns green.
local function OpenGame1()
  local tile = Engine.GameObject.Find("Game1Tile"):GetComponent(Engine.UI.Image)
  local downloader = AppUpdateAndDownloader.Instance
  local function installed()
    tile.color = Engine.Color.New(0.30, 0.75, 0.35, 1)
    print("Main: game1 is installed")
  end
  if downloader:IsAppIsInstalled("game1") then
    installed()
    return
  end
  print("Main: installing game1")
  downloader.OnProgress = function(p)
    tile.color = Engine.Color.New(0.52 - 0.2 * p, 0.37 + 0.38 * p, 0.76 - 0.4 * p, 1)
  end
  downloader.OnComplete = function(app)
    downloader.OnProgress = nil
    downloader.OnComplete = nil
    downloader.OnFail = nil
    installed()
  end
  downloader.OnFail = function(app)
    print("Main: game1 could not be installed")
  end
  downloader:DownloadSonApp("game1", 1)
end

-- Called after each single-mode scene load.
function OnLevelWasLoaded(sceneName)
  print("Main: scene '" .. sceneName .. "' loaded")
  if sceneName == "Home" then
    ModuleManager.Instance:EnterModule("home", false)
    coroutine.start(function()
      WaitForSeconds(1)
      OpenGame1()
    end)
  end
end
