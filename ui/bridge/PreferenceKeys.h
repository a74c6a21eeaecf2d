#pragma once

// The keys the UI keeps in its preference store. The kinds and the values used while a key is
// absent are those of UiPreferences and ExportSettings, which read them.
namespace bridge::preferenceKeys
{
inline constexpr const char* showAudioCPUMeter = "showAudioCPUMeter";
inline constexpr const char* downloadMusicBannerDismissed = "downloadMusicBannerDismissed";
inline constexpr const char* unanalysedWarningDismissed = "unanalysedWarningDismissed";
inline constexpr const char* importedAnyMusic = "importedAnyMusic";
inline constexpr const char* decksPlaylistCollapsed = "decksPlaylistCollapsed";
inline constexpr const char* mixEditorBottomPanelCollapsed = "mixEditorBottomPanelCollapsed";
inline constexpr const char* mixEditorBottomPanelHeight = "mixEditorBottomPanelHeight";
inline constexpr const char* mixClipLaneMaxHeight = "mixClipLaneMaxHeight";
inline constexpr const char* timelineBeatsDivision = "timelineBeatsDivision";
inline constexpr const char* exportFormat = "export_format";
inline constexpr const char* exportBitDepth = "export_bit_depth";
inline constexpr const char* exportQuality = "export_quality";
inline constexpr const char* exportPath = "export_path";
} // namespace bridge::preferenceKeys
