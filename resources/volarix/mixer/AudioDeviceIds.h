#pragma once
// Resource ids of a device pane and its texts.

#define IDD_AUDIO_DEVICE 133

// Appended to a device's name to name the registry value of the name the user gave it.
#define IDS_USER_NAME_SUFFIX 271

// Reasons for ending the program when a device's lines cannot be built.
#define IDS_DEVICE_MIXER_FAILED 218
#define IDS_DEVICE_LINES_FAILED 219
