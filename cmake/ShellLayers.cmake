# The layer table: every module of the tree in dependency order. A module may include and link only
# itself and the modules listed before it. An app module's bindings/ folder is a layer of its own
# right after the module (the module itself never includes its bindings); the engine's bindings are
# part of engine/script.
set(SHELL_LAYERS
  engine/log engine/io engine/device engine/threads engine/net engine/core engine/routine engine/tween
  engine/render engine/input engine/ui engine/physics engine/audio engine/bundle engine/script
  platform platform/bindings
  storage storage/bindings
  scripting scripting/bindings
  assets assets/bindings
  update update/bindings
  toolkit toolkit/bindings
  launch launch/bindings
  app
  tools)

# The layer of a path relative to the source tree ("engine/core/World.cpp", "tools/shellplay/x.h"),
# or "" when the path is in none. The longest matching layer wins.
function(shell_layer_of path out)
  set(found "")
  foreach(layer ${SHELL_LAYERS})
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" foundLength)
    if(path MATCHES "^${layer}/" AND length GREATER foundLength)
      set(found ${layer})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The layer a Shell library belongs to, from its name: shell_engine_core is engine/core,
# shell_update_bindings update/bindings, shell_platform_jni platform (a part of a layer takes the
# layer's place); the tools' libraries shell_player, shell_pack and shell_cdn are tools. "" if none.
function(shell_layer_of_target target out)
  set(layer "")
  if(target MATCHES "^shell_(player|pack|cdn)$")
    set(layer tools)
  elseif(target MATCHES "^shell_(.+)$")
    string(REPLACE "_" "/" candidate "${CMAKE_MATCH_1}")
    while(NOT candidate STREQUAL "" AND NOT candidate IN_LIST SHELL_LAYERS)
      if(NOT candidate MATCHES "/")
        set(candidate "")
      else()
        string(REGEX REPLACE "/[^/]*$" "" candidate "${candidate}")
      endif()
    endwhile()
    set(layer "${candidate}")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# Writes FILE: one line "target:dependency;dependency…" per Shell library, listing the Shell
# libraries it links (public and private), for the layering check.
function(shell_write_module_links file)
  get_property(targets GLOBAL PROPERTY SHELL_MODULE_TARGETS)
  set(text "")
  foreach(target ${targets})
    get_target_property(links ${target} LINK_LIBRARIES)
    set(shellLinks "")
    foreach(link ${links})
      if(link MATCHES "^shell_" AND TARGET ${link})
        list(APPEND shellLinks ${link})
      endif()
    endforeach()
    string(APPEND text "${target}:${shellLinks}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
