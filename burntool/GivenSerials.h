// The serial numbers the burn tool has burned and verified since it started.
// The INI file alone cannot be trusted to never offer one of them again: its
// advance may not have reached the file, the range may be used up, or an older
// copy of the file may have been put back.
#pragma once

#include "mfclite/CString.h"

#include <mutex>
#include <set>
#include <string>

class CGivenSerials {
public:
    // Called by the burn worker once a burn is verified; an empty serial
    // number gives the device none and is not kept.
    void Add(const CString& strSerial);
    // Called by the UI thread when a device is checked.
    BOOL Contains(const CString& strSerial) const;
    // TRUE when strSerial is the number of the latest verified burn.
    BOOL IsLatest(const CString& strSerial) const;

private:
    mutable std::mutex m_lock;
    std::set<std::string> m_serials;
    std::string m_latest;
};
