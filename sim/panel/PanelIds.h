// The "Simulated devices" window of the -sim programs: its caption, window
// class and control ids, for the window itself and for programs that drive
// it from outside.
#pragma once

#define SIM_PANEL_CAPTION "Simulated devices"
#define SIM_PANEL_CLASS "QxSimulatedDevices"

enum : int {
    IDC_SIM_DEVICES = 1001,     // list of the devices, one line each
    IDC_SIM_UNPLUG = 1002,      // "Unplug": the selected device
    IDC_SIM_PLUG_AGAIN = 1003,  // "Plug in again": the selected device
    IDC_SIM_FAIL_WRITES = 1004, // "Fail EEPROM writes" of the selected device
    IDC_SIM_FAIL_READS = 1005,  // "Fail EEPROM reads" of the selected device
    IDC_SIM_MODEL = 1006,       // new device: model (drop-down list)
    IDC_SIM_VID = 1007,         // new device: VID (hex edit)
    IDC_SIM_PID = 1008,         // new device: PID (hex edit)
    IDC_SIM_TOPOLOGY = 1009,    // new device: topology (drop-down list)
    IDC_SIM_EEPROM = 1010,      // new device: EEPROM contents (drop-down list, items below)
    IDC_SIM_FILE = 1011,        // new device: the .bin file (edit)
    IDC_SIM_BROWSE = 1012,      // new device: choose the .bin file
    IDC_SIM_PLUG_NEW = 1013,    // "Plug in new device"
    IDC_SIM_STATUS = 1014,      // empty, or what the window is waiting for
    IDC_SIM_PORT = 1015,        // the USB port a plug uses (drop-down list, items below)
};

// Items of IDC_SIM_PORT: first "its own" (a device plugged in again keeps its
// port, a new one gets a port no device had), then the ports 1 to
// SIM_PORT_COUNT, at which the item's index is the port.
enum : int {
    SIM_PORT_OWN = 0,
    SIM_PORT_COUNT = 8,
};

// Items of IDC_SIM_EEPROM, in order.
enum : int {
    SIM_EEPROM_SAMPLE = 0,
    SIM_EEPROM_EMPTY = 1,
    SIM_EEPROM_FILE = 2,
};
