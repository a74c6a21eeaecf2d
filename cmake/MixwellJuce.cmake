# JUCE's modules are interface libraries that would compile their sources into every
# target linking them; mixwell_juce compiles them once and passes on only the include
# paths, definitions and system libraries.

find_package(JUCE 7.0.5 CONFIG REQUIRED)

add_library(mixwell_juce STATIC)
target_link_libraries(mixwell_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_devices
    juce::juce_audio_processors juce::juce_audio_utils juce::juce_dsp
    juce::juce_graphics juce::juce_gui_basics)

target_compile_definitions(mixwell_juce
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_LAME_AUDIO_FORMAT=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STANDALONE_APPLICATION=1)

# The modules' own definitions (JUCE_MODULE_AVAILABLE_…, JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED)
# and include paths, handed to consumers without the module sources.
# JUCE's headers change class layouts in its debug mode, which on Linux follows _DEBUG alone:
# consumers see the same _DEBUG as the module sources, so a Debug tree links.
set(_juce_module_defs JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>)
foreach(module core events data_structures audio_basics audio_formats audio_devices
               audio_processors audio_utils dsp graphics gui_basics gui_extra)
  list(APPEND _juce_module_defs JUCE_MODULE_AVAILABLE_juce_${module}=1)
endforeach()
target_compile_definitions(mixwell_juce INTERFACE ${_juce_module_defs})
get_target_property(_juce_core_includes juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(mixwell_juce SYSTEM INTERFACE ${_juce_core_includes})

find_package(PkgConfig REQUIRED)
# Debian builds JUCE against the system codecs and image libraries.
pkg_check_modules(MIXWELL_JUCE_SYSTEM REQUIRED IMPORTED_TARGET
  flac ogg vorbis vorbisenc vorbisfile libpng libjpeg freetype2 fontconfig)
target_link_libraries(mixwell_juce PUBLIC PkgConfig::MIXWELL_JUCE_SYSTEM)
