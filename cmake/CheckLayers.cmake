# Holds the source tree to its layers. Run as
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=<core;audio;...> -P CheckLayers.cmake
# and fails, naming file and line, on
#   - an include of a higher engine layer, of an engine folder that is not a layer, or of the
#     engine's test helpers (engine/testing) from code that is not a test;
#   - a folder under engine/ that is not a layer, and a layer whose folder does not exist;
#   - an engine header in toolkit/, and any engine header in ui/ but the C interface's
#     declaration header;
#   - an include of a higher UI folder (kit, bridge, editing, editor, transitions, library, app)
#     or of any UI folder from toolkit/, and of the UI harness (ui/testing) outside a test;
#   - a header under engine/ named after no class, struct, enum or alias that it declares,
#     unless it is listed below as a file of free functions or constants.
# LAYERS lists the engine's folders lowest first; engine/CMakeLists.txt owns that list.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=... -DLAYERS=core;audio;... -P CheckLayers.cmake")
endif()

# Headers that declare free functions, constants or several small types rather than one class.
# Paths are relative to engine/.
set(free_function_headers
  audio/Identifiers.h
  audio/detail/ReadRange.h
  audio/detail/SupportedAudioFileExtensions.h
  capi/EngineLifecycle.h
  capi/EngineListeners.h
  capi/EngineText.h
  capi/SongHandles.h
  capi/SongInfoRecord.h
  capi/UiCallbackBridge.h
  core/DataFolders.h
  core/EngineDataFolder.h
  core/FolderListing.h
  core/Log.h
  core/SafeFileWriter.h
  core/Trash.h
  core/Units.h
  core/Utf8Text.h
  core/VarConverter.h
  mir/Npy.h
  library/KeyMaps.h
  library/LibraryIdentifiers.h
  library/MusicLibraryFile.h
  library/PlaylistFile.h
  library/SongSortOrders.h
  library/UnreadableFileCopy.h
  mix/EffectSpecs.h
  mix/MixIdentifiers.h
  mix/ProjectFileNames.h
  mix/ProjectUpgrade.h
  playback/ClipSequencePlayerLocks.h
  playback/SingleProducerQueue.h
  playback/dsp/CutoffLimit.h)

set(failures "")

function(report file line message)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  set(failures "${failures}${relative}:${line}: ${message}\n" PARENT_SCOPE)
endfunction()

# Sets `includes` to the includes of FILE, each as "<line>|<included path>".
macro(read_includes file)
  file(STRINGS "${file}" lines)
  set(includes "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      list(APPEND includes "${number}|${CMAKE_MATCH_1}")
    endif()
  endforeach()
endmacro()

# The engine folder that an include names, resolving a relative include against the file.
function(included_engine_folder file target result)
  set(path "")
  if(target MATCHES "^engine/")
    set(path "${target}")
  else()
    get_filename_component(directory "${file}" DIRECTORY)
    get_filename_component(resolved "${directory}/${target}" ABSOLUTE)
    if(EXISTS "${resolved}")
      file(RELATIVE_PATH path "${SOURCE_DIR}" "${resolved}")
    endif()
  endif()
  if(path MATCHES "^engine/([^/]+)/")
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^engine/")
    set(${result} "engine" PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

# Folders under engine/ against the layers.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/engine" "${SOURCE_DIR}/engine/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE_DIR}/engine/${entry}" AND NOT entry STREQUAL "testing")
    list(FIND LAYERS "${entry}" found)
    if(found EQUAL -1)
      report("${SOURCE_DIR}/engine/${entry}" 0 "folder engine/${entry} is not a layer of engine/CMakeLists.txt")
    endif()
  endif()
endforeach()
foreach(layer IN LISTS LAYERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/engine/${layer}")
    report("${SOURCE_DIR}/engine/CMakeLists.txt" 0 "layer ${layer} has no folder engine/${layer}")
  endif()
endforeach()

# Includes inside the engine.
file(GLOB_RECURSE engine_sources "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp")
foreach(file IN LISTS engine_sources)
  file(RELATIVE_PATH relative "${SOURCE_DIR}/engine" "${file}")
  string(REGEX MATCH "^[^/]+" own "${relative}")
  set(is_test FALSE)
  if(own STREQUAL "testing" OR relative MATCHES "/tests/")
    set(is_test TRUE)
  endif()
  list(FIND LAYERS "${own}" own_rank)
  read_includes("${file}")
  foreach(entry IN LISTS includes)
    string(REGEX REPLACE "^([0-9]+)\\|.*" "\\1" line "${entry}")
    string(REGEX REPLACE "^[0-9]+\\|" "" target "${entry}")
    included_engine_folder("${file}" "${target}" folder)
    if(folder STREQUAL "")
      continue()
    endif()
    if(folder STREQUAL "testing")
      if(NOT is_test)
        report("${file}" ${line} "includes the test helpers (${target}) outside a test")
      endif()
      continue()
    endif()
    list(FIND LAYERS "${folder}" rank)
    if(rank EQUAL -1)
      report("${file}" ${line} "includes ${target}, which lies in no layer")
    elseif(own STREQUAL "testing")
      # The test helpers serve every layer's tests.
    elseif(rank GREATER own_rank)
      report("${file}" ${line} "engine/${own} includes the higher layer engine/${folder} (${target})")
    endif()
  endforeach()
endforeach()

# What the toolkit and the UI may see of the engine: the files of FOLDER may include no engine
# header but ALLOWED (empty for none); DESCRIPTION names the folder in the message.
function(check_engine_view folder allowed description)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS sources)
    read_includes("${file}")
    foreach(entry IN LISTS includes)
      string(REGEX REPLACE "^([0-9]+)\\|.*" "\\1" line "${entry}")
      string(REGEX REPLACE "^[0-9]+\\|" "" target "${entry}")
      included_engine_folder("${file}" "${target}" engine_folder)
      if(NOT engine_folder STREQUAL "" AND NOT target STREQUAL "${allowed}")
        if(allowed STREQUAL "")
          report("${file}" ${line} "${description} includes an engine header (${target})")
        else()
          report("${file}" ${line} "${description} includes ${target}; it may include only ${allowed}")
        endif()
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
check_engine_view(toolkit "" "the toolkit")
check_engine_view(ui "engine/capi/kelvo_audio_engine_c_api.h" "the UI")

# The UI's folders, lowest first: a folder includes only its own and lower ones; the toolkit
# includes none of them. The harness (ui/testing) is for tests only, which may include it; it
# and the preview program sit above every folder.
set(ui_layers kit bridge editing editor transitions library app)
file(GLOB_RECURSE ui_sources "${SOURCE_DIR}/toolkit/*.h" "${SOURCE_DIR}/toolkit/*.cpp" "${SOURCE_DIR}/ui/*.h" "${SOURCE_DIR}/ui/*.cpp")
foreach(file IN LISTS ui_sources)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  string(REGEX MATCH "^(toolkit|ui/[^/]+)" own "${relative}")
  string(REGEX REPLACE "^ui/" "" own_folder "${own}")
  list(FIND ui_layers "${own_folder}" own_rank)
  if(own STREQUAL "toolkit")
    set(own_rank -2)
  elseif(own_rank EQUAL -1)
    continue() # ui/testing, ui/preview
  endif()
  read_includes("${file}")
  foreach(entry IN LISTS includes)
    string(REGEX REPLACE "^([0-9]+)\\|.*" "\\1" line "${entry}")
    string(REGEX REPLACE "^[0-9]+\\|" "" target "${entry}")
    if(NOT target MATCHES "^ui/([^/]+)/")
      continue()
    endif()
    set(folder "${CMAKE_MATCH_1}")
    if(folder STREQUAL "testing")
      if(NOT relative MATCHES "/tests/")
        report("${file}" ${line} "${own} includes the UI test harness (${target}) outside a test")
      endif()
      continue()
    endif()
    list(FIND ui_layers "${folder}" rank)
    if(rank EQUAL -1 OR rank GREATER own_rank)
      report("${file}" ${line} "${own} includes the higher UI folder ui/${folder} (${target})")
    endif()
  endforeach()
endforeach()

# Headers named after what they declare.
file(GLOB_RECURSE engine_headers RELATIVE "${SOURCE_DIR}/engine" "${SOURCE_DIR}/engine/*.h")
foreach(relative IN LISTS engine_headers)
  if(relative MATCHES "(^testing/|/tests/)" OR relative MATCHES "(^|/)kelvo_[a-z_]+\\.h$")
    continue() # test helpers; the C interface's declaration headers
  endif()
  list(FIND free_function_headers "${relative}" listed)
  if(NOT listed EQUAL -1)
    continue()
  endif()
  get_filename_component(base "${relative}" NAME_WE)
  string(TOLOWER "${base}" base)
  file(READ "${SOURCE_DIR}/engine/${relative}" text)
  # Declarations (not forward declarations) of types, and aliases.
  # A class nested in another counts under both names joined: ClipSequencePlayer::Layer in
  # ClipSequencePlayerLayer.h.
  string(REGEX MATCHALL "(class|struct|union|enum)[ \t]+(class[ \t]+|struct[ \t]+)?(alignas[ \t]*\\([^)]*\\)[ \t]+)?[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*[ \t\r\n]*(final[ \t\r\n]*)?[:{]" types "${text}")
  string(REGEX MATCHALL "using[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=" aliases "${text}")
  string(REGEX MATCHALL "namespace[ \t]+[A-Za-z_:]+" namespaces "${text}")
  set(prefixes "")
  foreach(namespace IN LISTS namespaces)
    string(REGEX REPLACE "^namespace[ \t]+" "" namespace "${namespace}")
    string(REPLACE "::" ";" segments "${namespace}")
    foreach(segment IN LISTS segments)
      string(TOLOWER "${segment}" segment)
      list(APPEND prefixes "${segment}")
    endforeach()
  endforeach()
  set(named FALSE)
  foreach(declaration IN LISTS types aliases)
    string(REGEX REPLACE "[ \t\r\n]*(final[ \t\r\n]*)?[:{=]$" "" declaration "${declaration}")
    string(REGEX REPLACE "^.*[ \t]" "" name "${declaration}")
    string(REPLACE "::" "" name "${name}")
    string(TOLOWER "${name}" name)
    if(base STREQUAL name)
      set(named TRUE)
    else()
      # A class named inside its namespace: effect::State in EffectState.h.
      foreach(prefix IN LISTS prefixes)
        if(base STREQUAL "${prefix}${name}")
          set(named TRUE)
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT named)
    report("${SOURCE_DIR}/engine/${relative}" 1 "declares no class, struct, enum or alias named after the file; rename it, or list it in cmake/CheckLayers.cmake if it holds free functions")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The tree breaks its layers:\n${failures}")
endif()
message(STATUS "Layers hold: ${LAYERS}")
