/*
 * Thin wrappers that drive combo boxes and progress bars by sending them their control messages.
 */
#include "mfclite/Controls.h"

int CComboBox::AddString(const char* lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString.Empty();
    int length = GetLBTextLen(nIndex);
    if (length == CB_ERR || length <= 0) return;
    // The buffer is sized from the reported length; a copy count outside 1..length leaves the
    // string empty.
    char* buffer = rString.GetBuffer(length);
    int copied = static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(buffer)));
    rString.ReleaseBuffer(copied > 0 && copied <= length ? copied : 0);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range = {};
    // PBM_GETRANGE fills both limits into the struct at once.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}
