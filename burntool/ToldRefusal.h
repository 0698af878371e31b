// The refusal the burn dialog last told the operator of, and the device it
// was for: the same device, still plugged in and unchanged, is not told the
// same again. Lives on the UI thread.
#pragma once

#include "mfclite/CString.h"

#include <windows.h>

#include <string>

struct CToldRefusal {
    std::wstring device;  // the device's identity (DeviceIdentityOf); empty: none
    CString text;
    // Whether the device's HID function, which tells its model, was listed
    // when it was refused: its coming or going is a change of the device.
    BOOL bHidListed = FALSE;

    BOOL IsFor(LPCWSTR identity) const { return !device.empty() && device == identity; }
    void Forget()
    {
        device.clear();
        text = "";
        bHidListed = FALSE;
    }
};
