# Checks the built program from outside: which names it exports, and that the UI library it
# loads finds the C interface by name and that closing the window ends it with status 0.
# The exported names are those the C headers in HEADER_DIR declare with KELVO_API.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND nm -D --defined-only ${PROGRAM} OUTPUT_VARIABLE exported RESULT_VARIABLE nm_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()

# Every KELVO_API declaration of the headers: the name is the word before its first "(".
file(GLOB headers ${HEADER_DIR}/kelvo_*.h)
set(declared "")
foreach(header IN LISTS headers)
  file(READ "${header}" text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "KELVO_API[^;#]*;" declarations "${text}")
  foreach(declaration IN LISTS declarations)
    if(declaration MATCHES "KELVO_API[^(]*[^A-Za-z0-9_(]([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*\\(")
      list(APPEND declared ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES declared)
list(LENGTH declared declared_count)
if(declared_count LESS 100)
  message(FATAL_ERROR "only ${declared_count} KELVO_API names found in ${HEADER_DIR}")
endif()

foreach(name IN LISTS declared)
  string(REGEX MATCH " T ${name}\n" found "${exported}")
  if(NOT found)
    message(FATAL_ERROR "${name} is declared but not exported by the program")
  endif()
endforeach()

# Every function the program exports is declared (the loader's own start symbols aside).
string(REGEX MATCHALL " T [A-Za-z][A-Za-z0-9_]*\n" exported_functions "${exported}")
foreach(line IN LISTS exported_functions)
  string(REGEX REPLACE "^ T ([A-Za-z0-9_]+)\n$" "\\1" name "${line}")
  if(NOT name IN_LIST declared)
    message(FATAL_ERROR "the program exports ${name}, which no C header declares")
  endif()
endforeach()

# The names the song, library, playlist and change-notification families add; each must be
# declared in a header (and so, above, exported).
set(family_names
  # change forwarders and callback listeners
  structureInterval_registerChangeClosure structureInterval_unregisterChangeClosure
  mix_registerChangeClosures mix_unregisterChangeClosures mixClip_registerChangeClosure
  mixClip_unregisterChangeClosure mixClipTransition_registerChangeClosure
  mixClipTransition_unregisterChangeClosure mixGenerator_registerChangeClosure
  mixGenerator_unregisterChangeClosure mixPlayer_assignChangeCallbacks
  mixPlayer_clearChangeCallbacks songPlayer_assignChangeCallbacks songPlayer_clearChangeCallbacks
  deviceManager_assignUpdateCallback
  # music library
  musicLibrary_numberOfSongs musicLibrary_songInfo musicLibrary_findSongInfoByPath
  musicLibrary_queueToImportUserAudioFile musicLibrary_beginImportingQueuedFiles
  musicLibrary_numberOfAlreadyImportedSongs musicLibrary_alreadyImportedSong
  musicLibrary_clearAlreadyImportedSongs musicLibrary_numberOfFilesThatCouldNotBeImported
  musicLibrary_fileThatCouldNotBeImported musicLibrary_clearFilesThatCouldNotBeImported
  musicLibrary_numberOfSongsQueuedForAnalysis musicLibrary_moveFileToFrontOfAnalysisQueue
  musicLibrary_abortAnalysisOf musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis
  musicLibrary_removeUserImportedSong musicLibrary_removeUserImportedSongs
  musicLibrary_reorderSongs musicLibrary_sort musicLibrary_refreshExistsOnDisk
  musicLibrary_rescanTags musicLibrary_saveToDisk musicLibrary_completeFileRelocation
  musicLibrary_assignLibraryUpdateCallback musicLibrary_clearLibraryUpdateCallback
  # songs, their anatomy, waveforms and beat grids
  songInfo_fromSongHandle songInfo_path songInfo_fileName songInfo_existsOnDisk songInfo_key
  songInfo_bpm songInfo_annotationStatus songInfo_analysisFailed songInfo_isSample
  songInfo_setIsSampleState songInfo_isStem songInfo_stemType songInfo_stem songInfo_analyseStems
  songInfo_isAnalysingStems songInfo_stemsAnalysisProgress songInfo_hasAnalysedStems
  songInfo_areStemsAvailable songInfo_hasMissingStems songInfo_clearStemsAvailable
  songInfo_relocateStemsFolder songInfo_relocateFile songInfo_loadArtwork songInfo_unloadArtwork
  songMusicalAnatomy_fromSongHandle songMusicalAnatomy_beatMap songMusicalAnatomy_isAnalysing
  songMusicalAnatomy_hasAnalysed songMusicalAnatomy_phrase songMusicalAnatomy_maxEnergyLevel
  songAudioThumbnail_startLoading songAudioThumbnail_isFullyLoaded songAudioThumbnail_peakAmplitude
  songAudioThumbnail_fillMultibandPeakFrame beatMap_beatAt beatMap_beatStartInSecs
  beatMap_nearestBeatIndexTo beatMap_indexRangeOfBeatsWithin beatMap_nrOfBeats beatMap_bpm
  beatMap_changeBpm beatMap_gridOriginSecs beatMap_setGridOriginSecs beatMap_beatOfFirstDownbeat
  beatMap_countInBarForBeatIndex beats_roundedMusically
  # playlists
  playlistLibrary_nrOfPlaylists playlistLibrary_playlist playlistLibrary_createNewPlaylist
  playlistLibrary_removePlaylist playlistLibrary_assignLibraryUpdateCallback
  playlistLibrary_clearLibraryUpdateCallback playlist_name playlist_changeName playlist_nrOfSongs
  playlist_song playlist_addSong playlist_addSongFromUserMusicLibrary playlist_removeSong
  playlist_removeSongs playlist_reorderSongs playlist_sort playlist_assignChangeCallback
  playlist_clearChangeCallback)
list(LENGTH family_names family_count)
if(NOT family_count EQUAL 104)
  message(FATAL_ERROR "the family table lists ${family_count} names, not 104")
endif()

# The names the mix, clip, cueing, timeline, structure and generator families add.
set(mix_family_names
  # mix and song cueing
  mix_addClip mix_addEffectBlock mix_addInterval mix_addNewInterval mix_addNewLane
  mix_beginNewTransaction mix_bpmMinMax mix_canRedo mix_canUndo mix_changeIntervalLengthInBeats
  mix_changeIntervalSpanEnd mix_changeIntervalSpanStart mix_clip mix_consolidateClipRanges
  mix_consolidateIntervalSpans mix_containsClip mix_cueSong mix_deckPairEnabled
  mix_defaultTransitionLength mix_defaultTransitionPresetId mix_effectBlock
  mix_endNotificationIgnoreState mix_indexOfClip mix_indexOfClipAtPosition
  mix_indexRangeOfClipsWithin mix_indexRangeOfIntervalsWithin mix_interval mix_intervalSpanInBeats
  mix_intervalSpanInSecs mix_intervalsEnabled mix_laneCollapsedState mix_laneMuteState
  mix_laneSoloState mix_moveIntervalSpan mix_nrOfClips mix_nrOfEffectBlocks mix_nrOfUsedSongs
  mix_numIntervals mix_numLanes mix_positionOfLastSignificantItemInBeats mix_redo mix_removeClip
  mix_removeEffectBlock mix_removeInterval mix_removeLane mix_replaceSongInClip
  mix_setDeckPairEnabled mix_setDefaultTransitionLength mix_setDefaultTransitionPresetId
  mix_setIntervalsEnabled mix_setLaneCollapsedState mix_setLaneMuteState mix_setLaneSoloState
  mix_sortClips mix_splitClip mix_splitClipRange mix_startNotificationIgnoreState mix_structure
  mix_timeline mix_totalDurationInBeats mix_totalDurationInSecs mix_undo mix_usedSongInfo
  # clips
  mixClip_areStemsAvailable mixClip_audioClip mixClip_audioThumbnailPeakAmplitude
  mixClip_audioThumbnailPeakAmplitudeBeats mixClip_autoGainEnabled mixClip_boundsInBeats
  mixClip_boundsInSecs mixClip_buildNull mixClip_changeDeactivated mixClip_changeGaindB
  mixClip_changeLaneIndex mixClip_changePlayEnd mixClip_changePlayStart mixClip_clearClipping
  mixClip_copyLocalPropertiesToSource mixClip_copySourcePropertiesToLocal mixClip_deactivated
  mixClip_enableMasterTempo mixClip_enableStemMode mixClip_fillAudioThumbnailPeakFrameBeats
  mixClip_fillMultibandAudioThumbnailPeakFrameBeats mixClip_fillStemAudioThumbnailPeakFrameBeats
  mixClip_free mixClip_fromStateXml mixClip_gaindB mixClip_groupId mixClip_hasMissingStems
  mixClip_isAudioThumbnailFullyLoaded mixClip_isPlayable mixClip_isSilenced
  mixClip_isStemPlaybackEnabled mixClip_key mixClip_laneIndex mixClip_lastLeveldB
  mixClip_lengthOnMixInSecsAtSourceTempo mixClip_localBeatMap mixClip_masterTempoEnabled
  mixClip_moveBoundsToStartAt mixClip_moveTo mixClip_notifyListeners mixClip_parentMix
  mixClip_pitchOffset mixClip_playAtOriginalSpeedEnabled mixClip_rangeOnMixInBeats
  mixClip_saveLocalPropertiesToClip mixClip_setAutoGainEnabled
  mixClip_setBoundsInSecsFromBoundsInBeats mixClip_setGroupId mixClip_setPitchOffset
  mixClip_setPlayAtOriginalSpeed mixClip_setPlayDurationInBeats mixClip_setPlayDurationInSecs
  mixClip_sourceSongInfo mixClip_sourceSongIsAccessible mixClip_startLoadingAudioThumbnail
  mixClip_stateXml mixClip_stemAudioThumbnailPeakAmplitudeBeats mixClip_stemModeEnabled
  mixClip_totalGain mixClip_uniqueId mixClip_wasClipping
  # audio clips
  audioClip_boundsInSecs audioClip_loopEnabled audioClip_loopInSecs
  audioClip_playheadPositionInSecs audioClip_signalPhaseSync
  # timeline and tempo targets
  mixTimeline_addNewTempoTarget mixTimeline_addTempoRamp mixTimeline_addTempoTarget
  mixTimeline_changeTempoTargetPosition mixTimeline_changeTempoTargetRamp
  mixTimeline_changeTempoTargetTempo mixTimeline_elapsedBeatsBySec mixTimeline_elapsedSecsByBeat
  mixTimeline_indexOfNextTargetAfter mixTimeline_indexRangeOfTempoTargetsWithin
  mixTimeline_moveTempoTarget mixTimeline_nrOfTempoTargets mixTimeline_removeTempoTarget
  mixTimeline_removeTempoTargetRange mixTimeline_tempoAtBeat mixTimeline_tempoTarget
  mixTimeline_translateTempoTargetsFrom
  mixTempoTarget_bpm mixTempoTarget_free mixTempoTarget_fromStateXml mixTempoTarget_isRamp
  mixTempoTarget_positionInBeats mixTempoTarget_setPositionInBeats mixTempoTarget_stateXml
  # structure and intervals
  structure_interval structure_name structure_numIntervals structure_rename
  structureInterval_durationInSecs structureInterval_free structureInterval_fromStateXml
  structureInterval_intensity structureInterval_maxIntensity structureInterval_name
  structureInterval_rename structureInterval_setDurationInSecs structureInterval_setIntensity
  structureInterval_stateXml
  # mix generator
  mixGenerator_assignProject mixGenerator_changePlaylist mixGenerator_changeStructure
  mixGenerator_latestMix mixGenerator_playlist mixGenerator_structure)
list(LENGTH mix_family_names mix_family_count)
if(NOT mix_family_count EQUAL 173)
  message(FATAL_ERROR "the mix family table lists ${mix_family_count} names, not 173")
endif()
list(APPEND family_names ${mix_family_names})
# The transition, effect, parameter, automation, value-mapping and preset families.
set(transition_family_names
  # clip transitions
  mixClipTransition_active mixClipTransition_addSlotEffect mixClipTransition_addStemEffect
  mixClipTransition_build mixClipTransition_changeActive mixClipTransition_clearEditedAutomation
  mixClipTransition_colorFilterEffect mixClipTransition_construct mixClipTransition_eqEffect
  mixClipTransition_free mixClipTransition_fromStateXml mixClipTransition_getEditedAutomation
  mixClipTransition_groupId mixClipTransition_isDirty mixClipTransition_laneIndex
  mixClipTransition_moveRangeOnMix mixClipTransition_presetIdHint mixClipTransition_presetNameHint
  mixClipTransition_rangeOnMix mixClipTransition_removeSlotEffect
  mixClipTransition_removeStemEffect mixClipTransition_scale mixClipTransition_setEditedAutomation
  mixClipTransition_setGroupId mixClipTransition_setLaneIndex mixClipTransition_setPresetHint
  mixClipTransition_setRangeOnMix mixClipTransition_slotEffect mixClipTransition_stateXml
  mixClipTransition_stemEffect mixClipTransition_trimAutomationsTo mixClipTransition_unmarkDirty
  mixClipTransition_volumeEffect
  # effects, parameters, automation and value mappings
  effectParameterAutomation_addPoint effectParameterAutomation_assign
  effectParameterAutomation_endValue effectParameterAutomation_isAssigned
  effectParameterAutomation_numPoints effectParameterAutomation_point
  effectParameterAutomation_pointPositionRange effectParameterAutomation_removePoint
  effectParameterAutomation_startValue effectParameterAutomation_target
  effectParameterAutomation_targetEffect effectParameterAutomation_unassign
  effectParameterAutomation_updatePoint effectParameterAutomation_valueAtPosition
  effectParameterSpec_centreValue effectParameterSpec_defaultChoice
  effectParameterSpec_defaultValue effectParameterSpec_hasCentreValue
  effectParameterSpec_isAutomatable effectParameterSpec_isChoice effectParameterSpec_numChoices
  effectParameterSpec_uniqueId effectParameterSpec_valueFromNormalised
  effectParameterSpec_valueRange effectParameterSpec_valueToNormalised
  effectParameter_changeCurrentValue effectParameter_changeCurrentValueAsChoice
  effectParameter_currentValue effectParameter_currentValueAsChoice effectParameter_spec
  rateParameter_barFractionTextFromNormalised rateParameter_frequencyHzFromNormalised
  transitionEffect_automation transitionEffect_free transitionEffect_fromStateXml
  transitionEffect_fromUniqueId transitionEffect_isBypassed transitionEffect_numAutomations
  transitionEffect_numParameters transitionEffect_parameter transitionEffect_parentTransition
  transitionEffect_setBypass transitionEffect_stateXml transitionEffect_uniqueId
  # transition presets
  clipTransitionPresetLibrary_createPreset clipTransitionPresetLibrary_duplicatePreset
  clipTransitionPresetLibrary_instance clipTransitionPresetLibrary_numPresets
  clipTransitionPresetLibrary_preset clipTransitionPresetLibrary_removePreset
  mixClipTransitionPreset_hasLength mixClipTransitionPreset_id mixClipTransitionPreset_isFactory
  mixClipTransitionPreset_length mixClipTransitionPreset_name mixClipTransitionPreset_numTags
  mixClipTransitionPreset_renameTo mixClipTransitionPreset_stateXml mixClipTransitionPreset_tag)
list(LENGTH transition_family_names transition_family_count)
if(NOT transition_family_count EQUAL 92)
  message(FATAL_ERROR "the transition family table lists ${transition_family_count} names, not 92")
endif()
list(APPEND family_names ${transition_family_names})

# The player, device, export, master and project families.
set(player_family_names
  # players
  mixPlayer_clearClipping mixPlayer_clearClippingForLane mixPlayer_isPlaying mixPlayer_isPreviewing
  mixPlayer_lastLeveldB mixPlayer_lastLeveldBForLane mixPlayer_loadProject mixPlayer_loadedProject
  mixPlayer_play mixPlayer_playheadPositionInBeats mixPlayer_playheadPositionInSeconds
  mixPlayer_rewind mixPlayer_seekTo mixPlayer_seekToBeat mixPlayer_setAutoStop
  mixPlayer_setNextPlayheadPositionHint mixPlayer_state mixPlayer_stop mixPlayer_wasClipping
  mixPlayer_wasClippingForLane songPlayer_isPlaying songPlayer_isPreviewing songPlayer_loadSong
  songPlayer_loadedSong songPlayer_play songPlayer_playheadPositionInSeconds songPlayer_rewind
  songPlayer_seekTo songPlayer_state songPlayer_stop
  # audio device
  deviceManager_currentDeviceAvailableSampleRate deviceManager_currentDeviceName
  deviceManager_currentDeviceNumAvailableSampleRates deviceManager_deviceName
  deviceManager_numDevices deviceManager_sampleRate deviceManager_setDevice
  deviceManager_setSampleRate
  # mix export and master settings
  mix_abortExport mix_autoGainEnabled mix_beginExport mix_changeGaindB mix_clearExporter
  mix_exportProgress mix_finishedExport mix_gaindB mix_isPreparedForExport mix_limiterEnabled
  mix_numSuspiciousZeroTimestampsInExport mix_prepareExporter mix_setAutoGainEnabled
  mix_setLimiterEnabled mix_setTargetLufs mix_suspiciousZeroTimestampInExport mix_targetLufs
  # projects
  mixProjectLibrary_createNewProject mixProjectLibrary_deleteProject
  mixProjectLibrary_duplicateProject mixProjectLibrary_numProjects mixProjectLibrary_project
  mixProjectLibrary_sort mixProject_durationSecs mixProject_hasMissingSongs mixProject_isValid
  mixProject_loadMix mixProject_loadedMix mixProject_mixFilePath mixProject_name
  mixProject_numSongs mixProject_renameTo mixProject_song mixProject_unloadMix)
list(LENGTH player_family_names player_family_count)
if(NOT player_family_count EQUAL 72)
  message(FATAL_ERROR "the player family table lists ${player_family_count} names, not 72")
endif()
list(APPEND family_names ${player_family_names})
foreach(name IN LISTS family_names)
  if(NOT name IN_LIST declared)
    message(FATAL_ERROR "${name} is declared in no C header")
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
