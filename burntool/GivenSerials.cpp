/*
 * Records used serial numbers in a set, skipping empty ones; Contains looks one up by exact text.
 */
#include "burntool/GivenSerials.h"

void CGivenSerials::Add(const CString& strSerial)
{
    if (!strSerial.IsEmpty()) m_serials.insert(strSerial.GetString());
}

BOOL CGivenSerials::Contains(const CString& strSerial) const
{
    return m_serials.count(strSerial.GetString()) != 0;
}
