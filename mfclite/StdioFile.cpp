/*
 * Adds line reading on top of CFile. ReadString pulls the file through m_buffer in 4096-byte
 * chunks, and m_pos marks how much of the buffer has been used. Read returns what is left in that
 * buffer before it reads from the file, so the two calls can be mixed. Open and Close empty the
 * buffer so that no bytes from an earlier file come back.
 */
#include "mfclite/StdioFile.h"

#include <algorithm>
#include <cstring>

BOOL CStdioFile::Open(const char* lpszFileName, UINT nOpenFlags)
{
    m_buffer.clear();
    m_pos = 0;
    return CFile::Open(lpszFileName, nOpenFlags);
}

void CStdioFile::Close()
{
    m_buffer.clear();
    m_pos = 0;
    CFile::Close();
}

bool CStdioFile::FillBuffer()
{
    char chunk[4096];
    UINT got = CFile::Read(chunk, sizeof(chunk));
    m_buffer.assign(chunk, got);
    m_pos = 0;
    return got > 0;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    // Bytes already buffered by ReadString come first.
    size_t buffered = std::min<size_t>(m_buffer.size() - m_pos, nCount);
    if (buffered && lpBuf) {
        std::memcpy(lpBuf, m_buffer.data() + m_pos, buffered);
        m_pos += buffered;
    }
    if (buffered == nCount || !lpBuf) return static_cast<UINT>(buffered);
    return static_cast<UINT>(buffered) + CFile::Read(static_cast<char*>(lpBuf) + buffered, nCount - static_cast<UINT>(buffered));
}

BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    std::string line;
    bool gotText = false;
    bool gotLineEnd = false;
    while (!gotLineEnd) {
        // A refill happens only once the buffer is used up; a read of zero bytes ends the line.
        if (m_pos >= m_buffer.size() && !FillBuffer()) break;
        size_t newline = m_buffer.find('\n', m_pos);
        size_t stop = newline == std::string::npos ? m_buffer.size() : newline;
        // A line longer than one chunk is gathered across refills. Example: "ab\r\ncd" gives "ab",
        // then "cd", then FALSE.
        line.append(m_buffer, m_pos, stop - m_pos);
        gotText = true;
        gotLineEnd = newline != std::string::npos;
        m_pos = gotLineEnd ? newline + 1 : m_buffer.size();
    }
    if (!gotText) return FALSE;
    bool textMode = (m_nOpenFlags & typeBinary) == 0;
    // Only a "\r" just before "\n" is removed; a last line ending in a lone "\r" keeps it.
    if (gotLineEnd && textMode && !line.empty() && line.back() == '\r') line.pop_back();
    rString = CString(line);
    return TRUE;
}
