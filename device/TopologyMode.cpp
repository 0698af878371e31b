/*
 * Holds the display names of the seven named topologies, in enum order.
 */
#include "device/TopologyMode.h"

const char* const g_TopologyNames[TOPOLOGY_NAME_COUNT] = {
    "Speaker",
    "Mono Microphone with Selector",
    "Mono Microphone",
    "Stereo Microphone with Selector",
    "Stereo Microphone",
    "Headset with Mixer",
    "Headset",
};
