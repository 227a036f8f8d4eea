#pragma once

// Where the programs keep their settings: QSettings(Organisation, application) in the
// user's native store. The viewer's application also holds the snapshot folder, which
// the comparison tool pages through.
struct SettingsStore
{
    static constexpr char Organisation[] = "kelbrin-tech";
    static constexpr char ViewerApplication[] = "worksetting";
    static constexpr char ComparisonApplication[] = "work_twinora";
    static constexpr char ImageDirKey[] = "imagedir";
    // The viewer's remembered secondary camera: its device index and friendly name.
    static constexpr char AidCamIndexKey[] = "aidcam_index";
    static constexpr char AidCamNameKey[] = "aidcam_name";
};
