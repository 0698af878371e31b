// The serial numbers the burn tool has recorded as used since it started, and
// the one that belongs to the device plugged in now. The INI file alone cannot
// be trusted to never offer one of them again: an older copy of the file may
// have been put back, or its number edited back by hand. Both live on the UI
// thread.
#pragma once

#include "mfclite/CString.h"

#include <windows.h>

#include <set>
#include <string>

class CGivenSerials {
public:
    // Called once a number is recorded, before any of it reaches a device; an
    // empty serial number gives the device none and is not kept.
    void Add(const CString& strSerial);
    BOOL Contains(const CString& strSerial) const;

private:
    std::set<std::string> m_serials;
};

// The number recorded for one device, which belongs to that very device
// whatever its burns do: verified, failed, pulled out. While it stays plugged
// in it is burned again with it, and no new number is recorded for it.
struct CDeviceNumber {
    std::wstring device;    // the device's identity (DeviceIdentityOf); empty: none
    CString serial;
    BOOL bCounted = FALSE;  // a verified burn with it is in UpdateCount

    BOOL IsFor(LPCWSTR identity) const { return !device.empty() && device == identity; }
    void Forget()
    {
        device.clear();
        serial = "";
        bCounted = FALSE;
    }
};
