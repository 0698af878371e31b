// The chip's audio topology, derived from chip registers 0x1A and 0x20; it
// decides which configuration controls are enabled.
#pragma once

enum TopologyMode : int {
    TOPOLOGY_SPEAKER = 0,
    TOPOLOGY_MONO_MIC_SELECTOR = 1,
    TOPOLOGY_MONO_MIC = 2,
    TOPOLOGY_STEREO_MIC_SELECTOR = 3,
    TOPOLOGY_STEREO_MIC = 4,
    TOPOLOGY_HEADSET_MIXER = 5,
    TOPOLOGY_HEADSET = 6,
    TOPOLOGY_NONE = 7,  // registers not read; has no name
};

enum : int { TOPOLOGY_NAME_COUNT = 7 };

// Display names indexed by TOPOLOGY_SPEAKER .. TOPOLOGY_HEADSET.
extern const char* const g_TopologyNames[TOPOLOGY_NAME_COUNT];
