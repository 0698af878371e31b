/*
 * Holds at most one open find handle, from a successful FindFile until Close or destruction.
 */
#include "mfclite/FileFind.h"

CFileFind::~CFileFind()
{
    Close();
}

BOOL CFileFind::FindFile(const char* pstrName, DWORD)
{
    Close();
    WIN32_FIND_DATAA data;
    m_hFind = ::FindFirstFileA(pstrName ? pstrName : "*.*", &data);
    return m_hFind != INVALID_HANDLE_VALUE;
}

void CFileFind::Close()
{
    // Resetting the handle makes a second Close do nothing.
    if (m_hFind != INVALID_HANDLE_VALUE) ::FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
}
