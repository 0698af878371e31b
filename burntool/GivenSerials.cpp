#include "burntool/GivenSerials.h"

void CGivenSerials::Add(const CString& strSerial)
{
    if (strSerial.IsEmpty()) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_serials.insert(strSerial.GetString());
    m_latest = strSerial.GetString();
}

BOOL CGivenSerials::Contains(const CString& strSerial) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_serials.count(strSerial.GetString()) != 0;
}

BOOL CGivenSerials::IsLatest(const CString& strSerial) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_latest.empty() && m_latest == strSerial.GetString();
}
