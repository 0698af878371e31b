// CFile: a file opened with the open and sharing modes the tools use.
// Failures are results: Open returns FALSE, Read the bytes it got.
#pragma once

#include <windows.h>

#include "mfclite/CString.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,     // like shareExclusive: no other opener
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,      // create, or truncate an existing file
        modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file's content
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Without modeCreate only an existing file opens.
    virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags);
    virtual void Close();
    // The number of bytes read; fewer than asked at the end of the file, 0 on failure.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // TRUE when every byte was written.
    virtual BOOL Write(const void* lpBuf, UINT nCount);
    ULONGLONG GetLength() const;
    const CString& GetFilePath() const { return m_strFileName; }

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    UINT m_nOpenFlags = 0;

private:
    CString m_strFileName;
};
