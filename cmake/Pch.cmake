# Precompiled headers where they pay: what nearly every file of a target
# includes, parsed once per target instead of once per file. The standard
# containers and the engine's core reach almost every file; gtest and gmock
# every test. json.hpp (9 files over four targets) and CLI11 (one file) do
# not pay: the header would be parsed once either way, and loading a larger
# precompiled header costs every other file of the target.
# docs/building.md has the figures.
option(TD_PCH "Precompile the headers most files include" ON)

set(TD_PCH_CORE
  <algorithm> <functional> <map> <memory> <string> <string_view> <vector>
  "${CMAKE_SOURCE_DIR}/engine/core/Engine.h"
  "${CMAKE_SOURCE_DIR}/engine/core/GameObject.h"
  "${CMAKE_SOURCE_DIR}/engine/ui/Widgets.h")

function(td_precompile target)
  if(TD_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
