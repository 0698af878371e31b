// CStdioFile: a CFile read line by line.
#pragma once

#include <windows.h>

#include <string>

#include "mfclite/File.h"

class CStdioFile : public CFile {
public:
    BOOL Open(const char* lpszFileName, UINT nOpenFlags) override;
    void Close() override;
    UINT Read(void* lpBuf, UINT nCount) override;

    // The next line without its line end: "\n", or in text mode (the
    // default) also "\r\n". An empty line is a line; the last line needs no
    // line end. FALSE, with rString empty, when no line is left.
    BOOL ReadString(CString& rString);

private:
    bool FillBuffer();

    std::string m_buffer;
    size_t m_pos = 0;
};
