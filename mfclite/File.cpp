/*
 * Wraps a Win32 file handle, translating the open and share flags into CreateFile arguments. Reads
 * and writes go through replaceable function pointers, swapped atomically, that fall back to
 * ReadFile and WriteFile when unset.
 */
#include "mfclite/File.h"

#include "mfclite/TestSeam.h"

#include <atomic>

namespace {

std::atomic<mfc::FileWriteFunc> g_pfnWriteFile{nullptr};
std::atomic<mfc::FileReadFunc> g_pfnReadFile{nullptr};

} // namespace

mfc::FileWriteFunc mfc::SetFileWriteFunc(FileWriteFunc func)
{
    // Returns the previous function so a caller can restore it; null brings back the system call.
    return g_pfnWriteFile.exchange(func);
}

mfc::FileReadFunc mfc::SetFileReadFunc(FileReadFunc func)
{
    return g_pfnReadFile.exchange(func);
}

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags)
{
    // Any open file is closed first, so a failed Open leaves the object closed.
    Close();
    if (!lpszFileName || !*lpszFileName) return FALSE;

    DWORD access = 0;
    // The low two bits pick the access; the value 3 names no mode and fails.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: return FALSE;
    }

    DWORD share = 0;
    // Bits 0x10 to 0x70 pick the sharing; 0x50, 0x60 and 0x70 name no mode and fail. The typeText
    // and typeBinary bits are not examined.
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: return FALSE;
    }

    DWORD disposition = OPEN_EXISTING;
    if (nOpenFlags & modeCreate) disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    // The handle is inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE hFile = ::CreateFileA(lpszFileName, access, share, &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    m_hFile = hFile;
    m_nOpenFlags = nOpenFlags;
    m_strFileName = lpszFileName;
    return TRUE;
}

void CFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_strFileName.Empty();
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_hFile == INVALID_HANDLE_VALUE || !lpBuf) return 0;
    DWORD got = 0;
    const mfc::FileReadFunc pfnRead = g_pfnReadFile.load();
    const BOOL bRead = pfnRead ? pfnRead(m_hFile, lpBuf, nCount, &got, nullptr)
                               : ::ReadFile(m_hFile, lpBuf, nCount, &got, nullptr);
    return bRead ? got : 0;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    // A null buffer is accepted only for a zero-byte write.
    if (m_hFile == INVALID_HANDLE_VALUE || (!lpBuf && nCount)) return FALSE;
    DWORD written = 0;
    const mfc::FileWriteFunc pfnWrite = g_pfnWriteFile.load();
    const BOOL bWrote = pfnWrite ? pfnWrite(m_hFile, lpBuf, nCount, &written, nullptr)
                                 : ::WriteFile(m_hFile, lpBuf, nCount, &written, nullptr);
    // A short write counts as failure even when the call itself succeeded.
    return bWrote && written == nCount;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size = {};
    // A closed file and a failed size query both report 0, the same as an empty file.
    if (m_hFile == INVALID_HANDLE_VALUE || !::GetFileSizeEx(m_hFile, &size)) return 0;
    return static_cast<ULONGLONG>(size.QuadPart);
}
