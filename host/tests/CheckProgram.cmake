# Checks the built program from outside: which names it exports, and that the UI library it
# loads finds the C interface by name and that closing the window ends it with status 0.

execute_process(COMMAND nm -D --defined-only ${PROGRAM} OUTPUT_VARIABLE exported RESULT_VARIABLE nm_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()

foreach(name kelvo_audioEngineAPIVersion timeRange_create timeSpan_create curvePoint_create freeUtf8Pointer
             kelvo_initUiRuntimeApi kelvo_registerUiSendPort kelvo_executeUiCallback kelvo_stopAudioEngine)
  string(REGEX MATCH " T ${name}\n" found "${exported}")
  if(NOT found)
    message(FATAL_ERROR "${name} is not exported by the program")
  endif()
endforeach()

string(REGEX MATCH "juce[^\n]*" juce_symbol "${exported}")
if(juce_symbol)
  message(FATAL_ERROR "the program exports JUCE symbols, for example ${juce_symbol}")
endif()

set(ENV{MIXWELL_APP_LIBRARY} ${PROBE})
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program ended with ${status}:\n${output}\n${errors}")
endif()
if(NOT output MATCHES "probe: kelvo_audioEngineAPIVersion=1")
  message(FATAL_ERROR "the UI library did not find the C interface:\n${output}\n${errors}")
endif()
if(NOT output MATCHES "probe: window visible=1 title=Mixwell")
  message(FATAL_ERROR "the window was not shown:\n${output}\n${errors}")
endif()
